#pragma once
// The one way from GTK, GLib and WebKit into the shell's code: every function
// the shell hands them runs its body through `guard_callback`, because no
// exception may unwind through their C frames.

#include <exception>
#include <new>
#include <source_location>
#include <utility>

#include "runtime/failure_report.h"

namespace ozc {

// Whether the caller runs on the process's main thread, the only thread that
// touches the shell's state.
bool on_main_thread();

// Ends the process, naming `where`, unless the caller runs on the main thread.
void require_main_thread(std::source_location where);

// Runs a callback's body and gives its result. An exception that escapes the
// body is reported at `where`, the callback's own position, and ends the
// process: what the body was changing is left half-done, and there is no C++
// frame above to take the exception. Debug builds also check the thread.
template <typename Body>
decltype(auto) guard_callback(Body&& body, std::source_location where = std::source_location::current()) noexcept {
#ifndef NDEBUG
  require_main_thread(where);
#endif
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    fail_at_c_boundary(where);
  }
}

// For a callback that carries on after an expected failure (a page's bad
// request must never end the process): a std::exception escaping `body` goes
// to `recover`. Running out of memory is never expected; it goes on to the
// guard, as does anything that is no std::exception.
template <typename Body, typename Recover>
void run_recovering(Body&& body, Recover&& recover) {
  try {
    std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    std::forward<Recover>(recover)(error);
  }
}

}  // namespace ozc
