/*
 * Checks the thread that runs a body on a large stack. It covers the stack sizes
 * start_native_thread tries through scripted pthread calls, and the Failure raised when the thread
 * cannot start or be joined. It also covers the name, stack size and identity the body sees, and
 * how a failing or overflowing body ends the process. NativeThreadCalls carries the hooks for
 * set_stack_size, create and join; where a test leaves one unset, as with NativeThreadCalls{}, the
 * real thread still starts and runs. The death tests use the threadsafe style because the code
 * under test starts threads.
 */
#include "runtime/definition_thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/process_entry.h"
#include "runtime/stack_guard.h"
#include "runtime/thread_identity.h"
#include "unit/address_sanitizer.h"
#include "unit/runtime/deep_recursion.h"

namespace ozc {
namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;

void* do_nothing(void*) { return nullptr; }

// Calls that record the stack sizes asked for and answer from a script.
struct ScriptedCalls {
  // The answers are used in order; once they run out, set_stack_size answers -1.
  std::vector<int> answers;  // one per set_stack_size call
  std::vector<std::size_t> sizes;
  int create_result = 0;
  bool created = false;

  // The lambdas capture this, so the ScriptedCalls must outlive every use of the calls returned.
  NativeThreadCalls calls() {
    NativeThreadCalls calls;
    calls.set_stack_size = [this](pthread_attr_t*, std::size_t size) {
      sizes.push_back(size);
      // sizes already holds the current call, so the n-th call reads answers[n-1].
      return sizes.size() <= answers.size() ? answers[sizes.size() - 1] : -1;
    };
    calls.create = [this](pthread_t* thread, const pthread_attr_t* attr, void* (*entry)(void*), void* arg) {
      created = true;
      // Any nonzero create_result fails the start without making a thread; zero starts a real
      // thread, which the test must join.
      return create_result != 0 ? create_result : pthread_create(thread, attr, entry, arg);
    };
    return calls;
  }
};

// The table shows the rules. The 8 MiB size is tried as is. A request of 100 is first raised to
// 8,192. A request of 10,000 is tried as is; on EINVAL it is tried once more at 12,288, the next
// multiple of 4,096. A size refused twice is not tried a third time, and no thread is made.
TEST(DefinitionThreadTest, StackSizeIsRaisedRoundedAndRetriedOnce) {
  const struct {
    std::size_t requested;
    std::vector<int> answers;
    std::vector<std::size_t> sizes_tried;
    bool starts;
  } cases[] = {
      {kDefinitionStackSize, {0}, {8'388'608}, true},
      {100, {0}, {8'192}, true},
      {10'000, {EINVAL, 0}, {10'000, 12'288}, true},
      {kDefinitionStackSize, {EINVAL, EINVAL}, {8'388'608, 8'388'608}, false},
  };
  for (const auto& c : cases) {
    ScriptedCalls scripted{.answers = c.answers};
    const auto started = start_native_thread(c.requested, do_nothing, nullptr, scripted.calls());
    EXPECT_EQ(scripted.sizes, c.sizes_tried) << c.requested;
    EXPECT_EQ(scripted.created, c.starts);
    if (c.starts) {
      ASSERT_TRUE(std::holds_alternative<pthread_t>(started));
      pthread_join(std::get<pthread_t>(started), nullptr);
    } else {
      EXPECT_EQ(std::get<std::string>(started), "invalid stack size");
    }
  }
}

// Returns the Failure's message, or "no failure" if run_on_large_stack returned normally. The body
// only records that it ran.
std::string failure_of(const NativeThreadCalls& calls, bool* body_ran) {
  try {
    run_on_large_stack<int>(
        kDefinitionThreadName,
        [body_ran] {
          *body_ran = true;
          return 1;
        },
        calls);
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

TEST(DefinitionThreadTest, ThreadThatCannotStartIsAFailure) {
  bool body_ran = false;
  // Both stack-size answers are EINVAL, so create is never reached and the message ends with
  // "invalid stack size".
  ScriptedCalls rejected_twice{.answers = {EINVAL, EINVAL}};
  EXPECT_EQ(failure_of(rejected_twice.calls(), &body_ran),
            "unable to create thread with 8MiB stack: invalid stack size");

  // The stack size is accepted, but create fails with EAGAIN. The message then carries the
  // system's text for that error and its number, as os_error_text gives it.
  ScriptedCalls no_resources{.answers = {0}, .create_result = EAGAIN};
  EXPECT_EQ(failure_of(no_resources.calls(), &body_ran),
            "unable to create thread with 8MiB stack: " + std::string(std::strerror(EAGAIN)) + " (os error " +
                std::to_string(EAGAIN) + ")");
  // Neither case may run the body.
  EXPECT_FALSE(body_ran);
}

TEST(DefinitionThreadTest, FailedJoinIsAFailure) {
  NativeThreadCalls calls;
  // The thread is really joined, so none is left behind, but EDEADLK is answered. This shows that
  // a join error is a Failure even after the body ran.
  calls.join = [](pthread_t thread, void** result) {
    pthread_join(thread, result);
    return EDEADLK;
  };
  bool body_ran = false;
  EXPECT_EQ(failure_of(calls, &body_ran), "failed to join thread: " + std::string(std::strerror(EDEADLK)) +
                                              " (os error " + std::to_string(EDEADLK) + ")");
  EXPECT_TRUE(body_ran);
}

TEST(DefinitionThreadTest, BodyRunsOnANamedThreadWithALargeStack) {
  const long main_thread = os_thread_id();
  struct Seen {
    std::string name;
    std::string os_name;
    std::size_t stack_size = 0;
    long thread = 0;
    std::uint64_t number = 0;
  } seen;
  const int result = run_on_large_stack<int>(
      kDefinitionThreadName,
      [&seen] {
        seen.name = current_thread_name();
        char os_name[16] = {};
        // The OS keeps at most 15 characters of a thread name, so the full name is cut to
        // "ozc-generated-d" there, while current_thread_name keeps it whole.
        pthread_getname_np(pthread_self(), os_name, sizeof os_name);
        seen.os_name = os_name;
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &seen.stack_size);
        pthread_attr_destroy(&attr);
        seen.thread = os_thread_id();
        seen.number = current_thread_number();
        return 42;
      },
      NativeThreadCalls{});
  EXPECT_EQ(result, 42);
  EXPECT_EQ(seen.name, "ozc-generated-definition-builder");
  EXPECT_EQ(seen.os_name, "ozc-generated-d");
  EXPECT_GE(seen.stack_size, kDefinitionStackSize);
  EXPECT_NE(seen.thread, main_thread);
  EXPECT_GT(seen.number, 0u);
  // Thread numbers grow as threads are numbered, so the next number is above the builder's.
  EXPECT_GT(next_thread_number(), seen.number);
}

// The builder's own report names its thread. A second report then says that the application
// context failed, and the process exits with status 101.
TEST(DefinitionThreadDeathTest, FailingBuilderGivesTwoReportsAndStatus101) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      run_on_large_stack<int>(
          kDefinitionThreadName, []() -> int { fail("builder broke"); }, NativeThreadCalls{}),
      testing::ExitedWithCode(101),
      AllOf(HasSubstr("thread 'ozc-generated-definition-builder' ("), HasSubstr(") failed at "),
            HasSubstr("\nbuilder broke\n"), EndsWith("\nthe generated application context failed to be created\n")));
}

#if !OZC_ADDRESS_SANITIZER
using testing_support::recurse;

// The overflow handlers must be installed before the thread starts. The report then names the
// thread whose stack overflowed. This test is left out under AddressSanitizer.
TEST(DefinitionThreadDeathTest, StackOverflowIsReportedWithTheThreadsName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        install_stack_overflow_handlers();
        run_on_large_stack<int>(
            kDefinitionThreadName, [] { return recurse(0); }, NativeThreadCalls{});
      },
      testing::KilledBySignal(SIGABRT),
      HasSubstr("thread 'ozc-generated-definition-builder' has overflowed its stack\n"));
}
#endif

}  // namespace
}  // namespace ozc
