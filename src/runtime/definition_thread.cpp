/*
 * Starts native threads with a chosen stack size and holds the out-of-line parts that
 * run_on_large_stack relies on: the new thread's identity and overflow watch, turning an exception
 * into a Failure, joining, and the exit after a failed definition. start_native_thread makes each
 * pthread call through NativeThreadCalls, so any of them can be replaced, and it retries once with
 * the size rounded to whole pages when the size is refused as EINVAL.
 */
#include "runtime/definition_thread.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace ozc {
namespace {

std::size_t round_up_to_pages(std::size_t size) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, 10000 becomes (10000 + 4095) / 4096 * 4096 = 12288.
  return (size + page - 1) / page * page;
}

// Releases the attributes whichever way starting ends.
struct ThreadAttributes {
  pthread_attr_t attr{};
  ThreadAttributes() {
    if (const int error = pthread_attr_init(&attr); error != 0)
      fatal_runtime_error("cannot prepare thread attributes: " + os_error_text(error));
  }
  ~ThreadAttributes() { pthread_attr_destroy(&attr); }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
};

}  // namespace

std::variant<pthread_t, std::string> start_native_thread(std::size_t stack_size, void* (*entry)(void*), void* argument,
                                                         const NativeThreadCalls& calls) {
  ThreadAttributes attributes;
  // Sizes below 8,192 are raised to it, so a request of 0 asks for 8,192 bytes.
  const std::size_t size = std::max(stack_size, kMinimumStackSize);
  int result = calls.set_stack_size(&attributes.attr, size);
  if (result == EINVAL) {
    // Some systems want whole pages; one more try with the size rounded up.
    result = calls.set_stack_size(&attributes.attr, round_up_to_pages(size));
    if (result == EINVAL) return std::string("invalid stack size");
  }
  // Any error other than EINVAL from setting the size ends the process.
  if (result != 0) fatal_runtime_error("cannot set the thread's stack size: " + os_error_text(result));
  pthread_t thread{};
  result = calls.create(&thread, &attributes.attr, entry, argument);
  // A failed create is not fatal here; the caller gets the error's text and decides what to do.
  if (result != 0) return os_error_text(result);
  return thread;
}

namespace detail {

// The watch member is built before the body runs, so the guard region and alternate stack are in
// place before the identity is set, and they are undone when the scope ends.
ThreadScope::ThreadScope(std::uint64_t number, std::string_view name) : watch_(StackOverflowWatch::Thread::kOther) {
  set_current_thread_identity(number, name);
  set_os_thread_name(name);
}

// report_current_exception rethrows the exception in flight, so this may only be called from
// inside a catch handler.
Failure failure_at_thread_boundary() { return report_current_exception(); }

void join_native_thread(pthread_t thread, const NativeThreadCalls& calls) {
  // A failed join is reported and then raised as a Failure that carries the error text.
  if (const int error = calls.join(thread, nullptr); error != 0) fail("failed to join thread: " + os_error_text(error));
}

void exit_after_failed_definition() {
  std::string line(kDefinitionFailedNotice);
  line += "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stdout);
  std::exit(101);
}

}  // namespace detail

}  // namespace ozc
