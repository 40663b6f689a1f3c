#include "runtime/null_read_guard.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace ozc {
namespace {

// Faults below this address are reads through a null pointer.
constexpr std::uintptr_t kNullPage = 4096;

// One guarded call in progress; it lives in the guarded call's own frame.
struct GuardFrame {
  sigjmp_buf jump;
  // The SIGSEGV action in place when this guard began, put back when it ends.
  struct sigaction previous;
  GuardFrame* outer;
};

// The innermost guarded call of this thread. Thread-locals of the program's
// own static libraries are read without any call, so a handler may read it.
thread_local GuardFrame* t_innermost = nullptr;

void onGuardedFault(int signal_number, siginfo_t* info, void* context);

bool is_guard_action(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == onGuardedFault;
}

// Only async-signal-safe calls from here on.
void onGuardedFault(int signal_number, siginfo_t* info, void*) {
  GuardFrame* frame = t_innermost;
  if (frame && info->si_code == SEGV_MAPERR && reinterpret_cast<std::uintptr_t>(info->si_addr) < kNullPage)
    siglongjmp(frame->jump, 1);
  // Any other fault goes back to the action in place before this thread's
  // outermost guard. With none to go back to (a fault on another thread, or
  // a guard of another thread below this one) the default action ends it.
  struct sigaction before {};
  before.sa_handler = SIG_DFL;
  sigemptyset(&before.sa_mask);
  if (frame) {
    while (frame->outer) frame = frame->outer;
    if (!is_guard_action(frame->previous)) before = frame->previous;
  }
  sigaction(signal_number, &before, nullptr);
  // A fault happens again when the handler returns; a signal sent by a
  // process does not, so it is sent again, as it came, to this thread. It
  // stays blocked until the handler returns.
  if (info->si_code <= 0 && syscall(SYS_rt_tgsigqueueinfo, getpid(), syscall(SYS_gettid), signal_number, info) != 0)
    raise(signal_number);
}

}  // namespace

bool run_catching_null_read(void (*call)(void*), void* context) {
  GuardFrame frame{};
  frame.outer = t_innermost;
  struct sigaction guard {};
  guard.sa_sigaction = onGuardedFault;
  guard.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&guard.sa_mask);
  if (sigaction(SIGSEGV, &guard, &frame.previous) != 0) return false;
  volatile bool returned = false;
  if (sigsetjmp(frame.jump, 1) == 0) {
    t_innermost = &frame;
    call(context);
    returned = true;
  }
  t_innermost = frame.outer;
  sigaction(SIGSEGV, &frame.previous, nullptr);
  return returned;
}

}  // namespace ozc
