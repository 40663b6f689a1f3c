#include "shell/gtk/gtk_callback_guard.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "runtime/failure_report.h"
#include "runtime/process_entry.h"

namespace ozc {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kFatalLine = "fatal runtime error: a failure cannot unwind through a C frame\n";

enum class Thrown { RuntimeError, Failure, OutOfMemory, Foreign };

// An idle callback of a real GLib main loop whose body throws; the report
// must name the guard's line.
constexpr unsigned kGuardLine = __LINE__ + 2;
gboolean throwingIdle(gpointer data) {
  return guard_callback([&]() -> gboolean {
    switch (*static_cast<Thrown*>(data)) {
      case Thrown::RuntimeError:
        throw std::runtime_error("thrown inside an idle callback");
      case Thrown::Failure:
        fail("failed inside an idle callback");
      case Thrown::OutOfMemory:
        throw std::bad_alloc();
      case Thrown::Foreign:
        throw 42;
    }
    return G_SOURCE_REMOVE;
  });
}

// Runs the loop inside the run time's process entry, as the program does.
[[noreturn]] void run_loop_with(Thrown thrown) {
  std::exit(process_entry([&] {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_idle_add(throwingIdle, &thrown);
    g_main_loop_run(loop);
  }));
}

const std::string kGuardPosition =
    "failed at tests/unit/gtk/gtk_callback_guard_test.cpp:" + std::to_string(kGuardLine) + ":";

class GuardedCallbackDeathTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Not std::terminate, and not the process entry's status 101: the failure
// report of the main thread at the callback's position, then the end.
TEST_F(GuardedCallbackDeathTest, ExceptionGivesTheFailureReportThenEndsTheProcess) {
  EXPECT_EXIT(run_loop_with(Thrown::RuntimeError), testing::KilledBySignal(SIGABRT),
              AllOf(testing::StartsWith("thread 'main' ("), HasSubstr(kGuardPosition),
                    HasSubstr(":\nthrown inside an idle callback\n"), testing::EndsWith(std::string(kFatalLine)),
                    Not(HasSubstr("terminate called"))));
  EXPECT_EXIT(
      run_loop_with(Thrown::Foreign), testing::KilledBySignal(SIGABRT),
      AllOf(HasSubstr(kGuardPosition), HasSubstr(":\nunknown failure\n"), testing::EndsWith(std::string(kFatalLine))));
}

TEST_F(GuardedCallbackDeathTest, FailureIsReportedOnceWhereItWasRaised) {
  EXPECT_EXIT(run_loop_with(Thrown::Failure), testing::KilledBySignal(SIGABRT),
              testing::Truly([](const std::string& written) {
                return written.find("thread 'main' (") == 0 && written.find("thread '", 1) == std::string::npos &&
                       written.find(kGuardPosition) == std::string::npos &&
                       written.find(":\nfailed inside an idle callback\n") != std::string::npos &&
                       written.ends_with(kFatalLine);
              }));
}

TEST_F(GuardedCallbackDeathTest, OutOfMemoryTakesTheRunTimesRoad) {
  EXPECT_EXIT(run_loop_with(Thrown::OutOfMemory), testing::KilledBySignal(SIGABRT),
              AllOf(testing::EndsWith("fatal runtime error: memory allocation failed\n"), Not(HasSubstr("failed at"))));
}

// The shell's state is the main thread's; debug builds stop a callback that runs elsewhere.
TEST_F(GuardedCallbackDeathTest, DebugBuildsStopACallbackOffTheMainThread) {
  bool elsewhere = true;
  std::thread([&] { elsewhere = on_main_thread(); }).join();
  EXPECT_FALSE(elsewhere);
  EXPECT_TRUE(on_main_thread());
#ifdef NDEBUG
  GTEST_SKIP() << "the thread check is compiled into debug builds only";
#else
  EXPECT_EXIT(std::thread([] { guard_callback([] {}); }).join(), testing::KilledBySignal(SIGABRT),
              HasSubstr("ran on a thread other than the main thread"));
#endif
}

TEST(RunRecoveringTest, RecoversFromExpectedFailuresOnly) {
  std::string recovered;
  const auto recover = [&](const std::exception& error) { recovered = error.what(); };
  run_recovering([] { throw std::runtime_error("a page's bad call"); }, recover);
  EXPECT_EQ(recovered, "a page's bad call");
  // Running out of memory, and what is no std::exception, go on to the guard.
  recovered.clear();
  EXPECT_THROW(run_recovering([] { throw std::bad_alloc(); }, recover), std::bad_alloc);
  EXPECT_THROW(run_recovering([] { throw 42; }, recover), int);
  EXPECT_EQ(recovered, "");
}

}  // namespace
}  // namespace ozc
