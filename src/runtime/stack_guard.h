#pragma once
// Stack-overflow reports: a fault inside a thread's guard region is reported
// as "thread '<name>' has overflowed its stack" before the process aborts.

namespace ozc {

// Installs the SIGSEGV and SIGBUS handlers, each only where none is installed.
void install_stack_overflow_handlers();

// Watches the current thread's stack while it lives: records the guard region
// below the stack and gives the thread an alternate signal stack, so the
// handler can still run once the stack itself is exhausted.
class StackOverflowWatch {
 public:
  enum class Thread { kMain, kOther };
  explicit StackOverflowWatch(Thread thread);
  ~StackOverflowWatch();
  StackOverflowWatch(const StackOverflowWatch&) = delete;
  StackOverflowWatch& operator=(const StackOverflowWatch&) = delete;

 private:
  void* alternate_stack_ = nullptr;
};

}  // namespace ozc
