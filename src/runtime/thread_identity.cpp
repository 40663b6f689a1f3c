#include "runtime/thread_identity.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace ozc {
namespace {

// Thread numbers are handed out once per thread for the whole process.
std::atomic<std::uint64_t> thread_counter{0};

constexpr std::size_t kNameCapacity = 64;
// Plain storage, so the stack-overflow handler can read it safely.
thread_local char current_name[kNameCapacity] = {};
thread_local std::size_t current_name_length = 0;
thread_local std::uint64_t current_number = 0;

// Linux limits thread names to 16 bytes, the terminating zero included.
constexpr std::size_t kOsThreadNameLimit = 15;

}  // namespace

std::uint64_t next_thread_number() { return thread_counter.fetch_add(1, std::memory_order_relaxed) + 1; }

void set_current_thread_name(std::string_view name) {
  current_name_length = std::min(name.size(), kNameCapacity - 1);
  std::copy_n(name.data(), current_name_length, current_name);
  current_name[current_name_length] = '\0';
}

void set_current_thread_identity(std::uint64_t number, std::string_view name) {
  current_number = number;
  set_current_thread_name(name);
}

std::string_view current_thread_name() {
  if (current_name_length == 0) return "<unnamed>";
  return {current_name, current_name_length};
}

std::uint64_t current_thread_number() { return current_number; }

long os_thread_id() { return static_cast<long>(gettid()); }

std::string_view os_thread_name_of(std::string_view name) {
  return name.substr(0, std::min(name.size(), kOsThreadNameLimit));
}

void set_os_thread_name(std::string_view name) {
  const std::string os_name(os_thread_name_of(name));
  // A name the system refuses leaves the thread unnamed; nothing depends on it.
  pthread_setname_np(pthread_self(), os_name.c_str());
}

}  // namespace ozc
