#include "runtime/stack_guard.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/thread_identity.h"

namespace ozc {
namespace {

// Guard region of the current thread, [start, end); empty when unknown.
thread_local std::uintptr_t guard_start = 0;
thread_local std::uintptr_t guard_end = 0;

constexpr std::size_t kAlternateStackSize = std::size_t{64} * 1024;
// Linux keeps a gap of this many pages free below a growing main stack
// (vm.stack_guard_gap's default); a fault there is the main stack overflowing.
constexpr std::size_t kKernelStackGuardGapPages = 256;

std::size_t page_size() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

void write_all(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Runs on the alternate stack; only async-signal-safe calls from here on.
void on_stack_overflow_signal(int signal_number, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (guard_start <= address && address < guard_end) {
    write_all("\nthread '");
    write_all(current_thread_name());
    write_all("' has overflowed its stack\nfatal runtime error: stack overflow\n");
    std::abort();
  }
  // Not an overflow: let the fault happen again under the default action.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void record_guard_region(StackOverflowWatch::Thread thread) {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* stack_address = nullptr;
  std::size_t stack_size = 0;
  std::size_t guard_size = 0;
  const bool known = pthread_attr_getstack(&attr, &stack_address, &stack_size) == 0 &&
                     pthread_attr_getguardsize(&attr, &guard_size) == 0;
  pthread_attr_destroy(&attr);
  if (!known) return;
  const auto lowest = reinterpret_cast<std::uintptr_t>(stack_address);
  if (thread == StackOverflowWatch::Thread::kMain) {
    // The kernel's own guard gap lies below the lowest address the stack may grow to.
    const std::uintptr_t gap = kKernelStackGuardGapPages * page_size();
    guard_start = lowest > gap ? lowest - gap : 0;
    guard_end = lowest;
    return;
  }
  // glibc has reported the stack both with and without its guard page: cover both.
  guard_start = lowest > guard_size ? lowest - guard_size : 0;
  guard_end = lowest + guard_size;
}

void* make_alternate_stack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return nullptr;
  const std::size_t page = page_size();
  const std::size_t size = std::max(kAlternateStackSize, static_cast<std::size_t>(::sysconf(_SC_SIGSTKSZ)));
  void* mapping = mmap(nullptr, page + size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  // A guard page below the alternate stack too, so a runaway handler cannot scribble.
  mprotect(mapping, page, PROT_NONE);
  stack_t stack{};
  stack.ss_sp = static_cast<char*>(mapping) + page;
  stack.ss_size = size;
  stack.ss_flags = 0;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(mapping, page + size);
    return nullptr;
  }
  return mapping;
}

void remove_alternate_stack(void* mapping) {
  if (mapping == nullptr) return;
  stack_t disable{};
  disable.ss_flags = SS_DISABLE;
  sigaltstack(&disable, nullptr);
  const std::size_t size = std::max(kAlternateStackSize, static_cast<std::size_t>(::sysconf(_SC_SIGSTKSZ)));
  munmap(mapping, page_size() + size);
}

}  // namespace

void install_stack_overflow_handlers() {
  for (const int signal_number : {SIGSEGV, SIGBUS}) {
    struct sigaction existing {};
    if (sigaction(signal_number, nullptr, &existing) != 0) continue;
    // Someone else (a sanitizer, a debugger's helper) already handles it.
    if ((existing.sa_flags & SA_SIGINFO) != 0 || existing.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_sigaction = on_stack_overflow_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

StackOverflowWatch::StackOverflowWatch(Thread thread) {
  record_guard_region(thread);
  alternate_stack_ = make_alternate_stack();
}

StackOverflowWatch::~StackOverflowWatch() {
  remove_alternate_stack(alternate_stack_);
  guard_start = 0;
  guard_end = 0;
}

}  // namespace ozc
