#pragma once
// Who the current thread is: its number from the process-wide counter and its
// name, as failure and stack-overflow reports show them.

#include <cstdint>
#include <string_view>

namespace ozc {

// Next number of the process-wide thread counter (1 for the first thread).
std::uint64_t next_thread_number();

// Records the current thread's number and name. The name is kept in storage
// a signal handler may read, cut to 63 bytes.
void set_current_thread_identity(std::uint64_t number, std::string_view name);
void set_current_thread_name(std::string_view name);

// The recorded name, or "<unnamed>" for a thread that has none.
std::string_view current_thread_name();
// The recorded number, 0 for a thread that has none.
std::uint64_t current_thread_number();
// The operating system's number of the current thread.
long os_thread_id();

// Gives the OS thread the name, cut to the platform's limit (15 bytes here).
void set_os_thread_name(std::string_view name);

// The name as the OS thread gets it.
std::string_view os_thread_name_of(std::string_view name);

}  // namespace ozc
