/*
 * Runs process_entry in a death-test child and checks what the child leaves behind. A body that
 * returns gives status 0. A failure raised through fail or a foreign exception gives 101 and a
 * "thread 'main' (" report on standard error, and overflowing the main stack aborts. The same way
 * it checks that the main thread keeps its OS name, that SIGPIPE is ignored, that buffered
 * standard output is flushed, and that closed standard descriptors are reopened on /dev/null.
 * EXPECT_EXIT confines every process-wide change to the child.
 */
#include "runtime/process_entry.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "runtime/failure_report.h"
#include "runtime/thread_identity.h"
#include "unit/address_sanitizer.h"
#include "unit/runtime/deep_recursion.h"

namespace ozc {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class ProcessEntryDeathTest : public testing::Test {
 protected:
  // The threadsafe style re-executes the test binary for each death test rather than forking the
  // running process, so the child starts single-threaded.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ProcessEntryDeathTest, StatusIsZeroOrOneHundredAndOne) {
  // Passing process_entry's result to std::exit makes the entry's return value the observed
  // status; the empty pattern accepts any standard error.
  EXPECT_EXIT(std::exit(process_entry([] {})), testing::ExitedWithCode(0), "");
  // The report must open with the thread's header and carry the message on a line of its own,
  // followed by a line starting "note: ".
  EXPECT_EXIT(std::exit(process_entry([] { fail("start-up broke"); })), testing::ExitedWithCode(101),
              AllOf(testing::StartsWith("thread 'main' ("), HasSubstr("\nstart-up broke\nnote: ")));
  // A foreign exception is still reported once, by the entry.
  EXPECT_EXIT(std::exit(process_entry([] { throw std::runtime_error("stray"); })), testing::ExitedWithCode(101),
              AllOf(testing::StartsWith("thread 'main' ("), HasSubstr("\nstray\n")));
}

TEST_F(ProcessEntryDeathTest, NamesTheMainThreadAndIgnoresSigpipe) {
  // The main thread's OS name is the process's own: it keeps the program's name.
  EXPECT_EXIT(
      {
        char before[16] = {};
        pthread_getname_np(pthread_self(), before, sizeof before);
        std::exit(process_entry([&before] {
          // Linux limits thread names to 16 bytes including the terminator, so both buffers hold
          // any name.
          char name[16] = {};
          pthread_getname_np(pthread_self(), name, sizeof name);
          struct sigaction pipe_action {};
          // A null new action makes sigaction only read the current SIGPIPE disposition.
          sigaction(SIGPIPE, nullptr, &pipe_action);
          // current_thread_name is the runtime's label, checked apart from the OS name, which must
          // equal the one read before the entry ran.
          if (current_thread_name() != "main" || std::string(name) != before || pipe_action.sa_handler != SIG_IGN)
            fail("not prepared");
        }));
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(ProcessEntryDeathTest, FlushesStandardOutput) {
  // The child writes this file and the parent reads it once the child has exited.
  const std::string path = testing::TempDir() + "process_entry_stdout.txt";
  EXPECT_EXIT(
      {
        std::fflush(stdout);  // the test runner's own lines
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDOUT_FILENO);
        // _exit skips the C library's own flush: what arrives was flushed by the entry.
        ::_exit(process_entry([] { std::fputs("left in the buffer", stdout); }));
      },
      testing::ExitedWithCode(0), "");
  std::ifstream written(path);
  std::stringstream text;
  text << written.rdbuf();
  // Exact equality also shows that the runner's own lines, flushed before dup2, stayed out of the
  // file.
  EXPECT_EQ(text.str(), "left in the buffer");
}

// The helper is first called directly, then the failure path is run with standard error closed.
TEST_F(ProcessEntryDeathTest, ClosedStandardDescriptorsAreReopenedOnDevNull) {
  EXPECT_EXIT(
      {
        ::close(STDIN_FILENO);
        ::close(STDERR_FILENO);
        reopen_closed_standard_descriptors();
        char target[64] = {};
        bool all_null = true;
        for (int descriptor : {STDIN_FILENO, STDERR_FILENO}) {
          // On Linux each /proc/self/fd entry is a symbolic link to the path the descriptor has
          // open.
          const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
          // readlink writes no terminator, so one byte is kept spare and only the returned length
          // is read.
          const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
          // Both descriptors must point at /dev/null and be open for reading and writing; a failed
          // readlink returns -1 and fails the length check.
          all_null = all_null && length > 0 && std::string(target, static_cast<std::size_t>(length)) == "/dev/null" &&
                     (::fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_RDWR;
        }
        std::_Exit(all_null ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // With standard error closed a failure still ends with 101.
  EXPECT_EXIT(
      {
        ::close(STDERR_FILENO);
        std::exit(process_entry([] { fail("unseen"); }));
      },
      testing::ExitedWithCode(101), "");
}

#if !OZC_ADDRESS_SANITIZER
using testing_support::recurse;

// Unbounded recursion must end in SIGABRT with the overflow line; the test is left out under
// AddressSanitizer.
TEST_F(ProcessEntryDeathTest, MainStackOverflowIsReported) {
  EXPECT_EXIT(std::exit(process_entry([] { recurse(0); })), testing::KilledBySignal(SIGABRT),
              HasSubstr("thread 'main' has overflowed its stack\n"));
}
#endif

}  // namespace
}  // namespace ozc
