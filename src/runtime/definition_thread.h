#pragma once
// Builds the application definition on a thread of its own with an 8 MiB
// stack and waits for it. The thread machinery is generic over the result so
// its failure paths can be exercised without a definition.

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "runtime/failure_report.h"
#include "runtime/stack_guard.h"
#include "runtime/thread_identity.h"

namespace ozc {

inline constexpr std::size_t kDefinitionStackSize = 8'388'608;
inline constexpr std::size_t kMinimumStackSize = 8'192;
// Names the thread that creates the generated application definition.
inline constexpr std::string_view kDefinitionThreadName = "ozc-generated-definition-builder";
// Written when that thread failed.
inline constexpr std::string_view kDefinitionFailedNotice = "the generated application context failed to be created";
static_assert(kDefinitionThreadName.size() == 32);
static_assert(kDefinitionFailedNotice.size() == 54);

// The native thread calls a thread start goes through; tests replace them.
struct NativeThreadCalls {
  std::function<int(pthread_attr_t*, std::size_t)> set_stack_size = ::pthread_attr_setstacksize;
  std::function<int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)> create = ::pthread_create;
  std::function<int(pthread_t, void**)> join = ::pthread_join;
};

// Starts entry(argument) on a thread with the requested stack size (at least
// 8,192 bytes; rounded up to whole pages once when refused as invalid). Gives
// the thread, or the error's diagnostic form.
std::variant<pthread_t, std::string> start_native_thread(std::size_t stack_size, void* (*entry)(void*), void* argument,
                                                         const NativeThreadCalls& calls);

namespace detail {

// Shared by the waiting thread and the new one; each holds it once.
template <typename T>
struct ResultSlot {
  std::variant<std::monostate, T, Failure> content;
};

template <typename T>
struct StartPackage {
  std::string name;
  std::uint64_t number = 0;
  std::function<T()> body;
  std::shared_ptr<ResultSlot<T>> slot;
};

// Everything a new thread sets up before its body runs, undone when it ends.
class ThreadScope {
 public:
  ThreadScope(std::uint64_t number, std::string_view name);
  ThreadScope(const ThreadScope&) = delete;
  ThreadScope& operator=(const ThreadScope&) = delete;

 private:
  StackOverflowWatch watch_;
};

// Turns the exception in flight into the thread's failure, reporting it
// when it has not been reported yet.
Failure failure_at_thread_boundary();

void join_native_thread(pthread_t thread, const NativeThreadCalls& calls);

// Writes the notice line, flushes standard output and exits with status 101.
[[noreturn]] void exit_after_failed_definition();

template <typename T>
void* run_start_package(void* raw) {
  std::unique_ptr<StartPackage<T>> package(static_cast<StartPackage<T>*>(raw));
  const ThreadScope scope(package->number, package->name);
  try {
    package->slot->content.template emplace<1>(package->body());
  } catch (...) {
    package->slot->content.template emplace<2>(failure_at_thread_boundary());
  }
  return nullptr;  // releases the thread's hold on the slot
}

}  // namespace detail

// Runs `body` on a new thread named `name` with an 8 MiB stack and gives its
// result. A body that fails has been reported on its own thread; the process
// then ends with the notice line and status 101.
template <typename T>
T run_on_large_stack(std::string_view name, std::function<T()> body, const NativeThreadCalls& calls) {
  auto slot = std::make_shared<detail::ResultSlot<T>>();
  auto package = std::make_unique<detail::StartPackage<T>>(
      detail::StartPackage<T>{std::string(name), next_thread_number(), std::move(body), slot});
  auto started = start_native_thread(kDefinitionStackSize, &detail::run_start_package<T>, package.get(), calls);
  if (const auto* error = std::get_if<std::string>(&started)) {
    const std::string message = "unable to create thread with 8MiB stack: " + *error;
    package.reset();
    slot.reset();
    fail(message);
  }
  (void)package.release();  // the new thread owns it now
  detail::join_native_thread(std::get<pthread_t>(started), calls);
  auto content = std::exchange(slot->content, std::monostate{});
  slot.reset();
  if (std::holds_alternative<Failure>(content)) detail::exit_after_failed_definition();
  if (!std::holds_alternative<T>(content)) fatal_runtime_error("thread ended without a result");
  return std::move(std::get<T>(content));
}

}  // namespace ozc
