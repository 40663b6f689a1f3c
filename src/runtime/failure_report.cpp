/*
 * Reports failures on standard error and turns caught exceptions into Failure values. fail writes
 * the report through report_failure and then throws a Failure that carries the same message and
 * position. report_current_exception, called from a catch handler, reports anything not yet
 * reported and gives it back as a Failure, so it is never reported twice. Text goes straight to
 * descriptor 2 with write. The note about backtraces goes only with the first report of the
 * process, and only when OZC_BACKTRACE does not already turn backtraces on.
 */
#include "runtime/failure_report.h"

#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "runtime/thread_identity.h"

namespace ozc {
namespace {

// The note about backtraces goes with the first report of a run only.
std::atomic<bool> first_report_written{false};

constexpr std::string_view kBacktraceNote =
    "note: run with `OZC_BACKTRACE=1` environment variable to display a backtrace\n";

void write_to_stderr(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    // An interrupted write is retried, and after a short write the loop goes on with the bytes
    // that remain.
    if (written < 0 && errno == EINTR) continue;
    // Nobody to tell when standard error itself fails.
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void write_backtrace() {
  std::array<void*, 128> frames{};
  // Up to 128 frames are captured, and backtrace_symbols_fd writes them to descriptor 2 without
  // building strings in memory.
  const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
  write_to_stderr("stack backtrace:\n");
  ::backtrace_symbols_fd(frames.data(), count, STDERR_FILENO);
}

}  // namespace

Failure::Failure(const std::string& message, std::source_location where) : std::runtime_error(message), where_(where) {}

std::string format_failure_report(const FailureReportText& report) {
  std::string text = "thread '";
  text += report.thread_name;
  text += "' (" + std::to_string(report.os_thread_id) + ") failed at ";
  text += report.file;
  text += ":" + std::to_string(report.line) + ":" + std::to_string(report.column) + ":\n";
  text += report.message;
  text += "\n";
  if (report.with_backtrace_note) text += kBacktraceNote;
  return text;
}

bool backtraces_enabled() {
  const char* setting = std::getenv("OZC_BACKTRACE");
  // Any set value other than exactly "0" turns backtraces on, so "1" or "full" do and "0" does
  // not.
  return setting != nullptr && std::string_view(setting) != "0";
}

void report_failure(std::string_view message, const std::source_location& where) {
  const bool backtrace = backtraces_enabled();
  // exchange gives false to only one caller across all threads, so the note is written at most
  // once per process.
  const bool first = !first_report_written.exchange(true);
  write_to_stderr(format_failure_report({
      .thread_name = current_thread_name(),
      .os_thread_id = os_thread_id(),
      .file = where.file_name(),
      .line = where.line(),
      .column = where.column(),
      .message = message,
      .with_backtrace_note = first && !backtrace,
  }));
  if (backtrace) write_backtrace();
}

void fail(const std::string& message, std::source_location where) {
  report_failure(message, where);
  throw Failure(message, where);
}

std::string os_error_text(int error_number) {
  std::array<char, 256> buffer{};
  // GNU strerror_r: gives either the buffer or a static text.
  const char* text = ::strerror_r(error_number, buffer.data(), buffer.size());
  return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

void fatal_runtime_error(std::string_view what) {
  std::string line = "fatal runtime error: ";
  line += what;
  line += "\n";
  write_to_stderr(line);
  // abort, not exit, so no destructors or atexit handlers run after an error in the run time.
  std::abort();
}

Failure report_current_exception(std::source_location where) {
  try {
    // Rethrows the exception in flight so its type can be matched; outside a handler this ends the
    // process through std::terminate.
    throw;
  } catch (const Failure& failure) {
    // fail already reported it when it was raised, so it is given back unchanged.
    return failure;
  } catch (const PositionedError& error) {
    // Raised where it could not be reported: reported at its own position.
    report_failure(error.what(), error.where());
    return Failure(error.what(), error.where());
  } catch (const std::bad_alloc&) {
    // Running out of memory ends the process instead, since building a report allocates strings.
    fatal_runtime_error("memory allocation failed");
  } catch (const std::exception& error) {
    report_failure(error.what(), where);
    return Failure(error.what(), where);
  } catch (...) {
    report_failure("unknown failure", where);
    return Failure("unknown failure", where);
  }
}

void fail_at_c_boundary(std::source_location where) noexcept {
  // The returned Failure is dropped; only the report matters before the process ends.
  report_current_exception(where);
  fatal_runtime_error("a failure cannot unwind through a C frame");
}

}  // namespace ozc
