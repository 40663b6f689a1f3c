#include "runtime/null_read_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "unit/address_sanitizer.h"

namespace ozc {
namespace {

// The engine's fault: a read at a small offset from a null pointer.
constexpr std::uintptr_t kNullPageRead = 0x18;
// x86-64 faults on a non-canonical address with a general-protection fault,
// which the kernel reports as SIGSEGV with address 0 (as after a use-after-free
// of poisoned memory).
constexpr std::uintptr_t kNonCanonical = 0x8000000000000000;
// Unmapped, but above the null page: a wild pointer, not a null one.
constexpr std::uintptr_t kAboveNullPage = 0x10000;

[[gnu::noinline]] void read_at(std::uintptr_t address) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the stand-in for the engine reads a chosen address.
  static_cast<void>(*reinterpret_cast<const volatile char*>(address));
}

// A SIGSEGV another process sends, whose fields read as address 0.
void sent_segv() {
  siginfo_t info;
  std::memset(&info, 0, sizeof info);
  info.si_signo = SIGSEGV;
  info.si_code = SI_QUEUE;
  syscall(SYS_rt_tgsigqueueinfo, getpid(), syscall(SYS_gettid), SIGSEGV, &info);
}

// Stands for whatever handler the process had before the guard.
void sentinelHandler(int, siginfo_t*, void*) {}

struct sigaction segv_action() {
  struct sigaction action {};
  sigaction(SIGSEGV, nullptr, &action);
  return action;
}

bool action_is_sentinel(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == sentinelHandler;
}

class NullReadGuardTest : public testing::Test {
 protected:
  void SetUp() override {
    struct sigaction sentinel {};
    sentinel.sa_sigaction = sentinelHandler;
    sentinel.sa_flags = SA_SIGINFO;
    sigemptyset(&sentinel.sa_mask);
    sigaction(SIGSEGV, &sentinel, &saved_);
  }
  void TearDown() override { sigaction(SIGSEGV, &saved_, nullptr); }

 private:
  struct sigaction saved_ {};
};

TEST_F(NullReadGuardTest, ReadInTheNullPageIsCaughtAndTheHandlerBeforeIsBack) {
  int runs = 0;
  auto returns = [&] { ++runs; };
  EXPECT_TRUE(run_catching_null_read(returns));
  auto faults = [&] {
    ++runs;
    read_at(kNullPageRead);
    ++runs;
  };
  EXPECT_FALSE(run_catching_null_read(faults));
  EXPECT_FALSE(run_catching_null_read(faults));
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(action_is_sentinel(segv_action()));
}

TEST_F(NullReadGuardTest, GuardedCallsNestAndEachCatchesItsOwnFault) {
  // A guard that lost its way back would fault here forever.
  alarm(30);
  bool inner_returned = true;
  bool inner_of_inner_returned = false;
  int outer_steps = 0;
  auto outer = [&] {
    auto inner = [&] {
      auto innermost = [] {};
      inner_of_inner_returned = run_catching_null_read(innermost);
      read_at(kNullPageRead);
    };
    inner_returned = run_catching_null_read(inner);
    ++outer_steps;
    // The inner guard ended: this fault is the outer one's.
    read_at(kNullPageRead);
    ++outer_steps;
  };
  EXPECT_FALSE(run_catching_null_read(outer));
  alarm(0);
  EXPECT_TRUE(inner_of_inner_returned);
  EXPECT_FALSE(inner_returned);
  EXPECT_EQ(outer_steps, 1);
  EXPECT_TRUE(action_is_sentinel(segv_action()));
}

// In a child process without the sentinel: the fault must end it as it would
// with no guard at all. AddressSanitizer takes SIGSEGV itself, reports it and
// exits with its own status.
#if OZC_ADDRESS_SANITIZER
const auto kDiesOfTheFault = testing::ExitedWithCode(1);
constexpr const char* kFaultReport = "AddressSanitizer: SEGV";
#else
const auto kDiesOfTheFault = testing::KilledBySignal(SIGSEGV);
constexpr const char* kFaultReport = "";
#endif

void guarded(void (*fault)()) {
  auto call = [fault] { fault(); };
  run_catching_null_read(call);
}

void nested(void (*fault)()) {
  auto call = [fault] { guarded(fault); };
  run_catching_null_read(call);
}

TEST(NullReadGuardDeathTest, EveryOtherFaultEndsTheProcess) {
  struct Case {
    const char* name;
    void (*fault)();
  };
  const Case cases[] = {
      {"non-canonical address", [] { read_at(kNonCanonical); }},
      {"above the null page", [] { read_at(kAboveNullPage); }},
      {"sent by a process", sent_segv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A guard that puts itself back in place would fault forever: the alarm ends that differently.
    EXPECT_EXIT((alarm(30), guarded(c.fault)), kDiesOfTheFault, kFaultReport);
    EXPECT_EXIT((alarm(30), nested(c.fault)), kDiesOfTheFault, kFaultReport);
  }
}

}  // namespace
}  // namespace ozc
