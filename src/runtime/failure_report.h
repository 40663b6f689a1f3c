#pragma once
// The run time's failures: a failure is reported on standard error the moment
// it is raised, then unwinds as a `Failure` to the thread's boundary.

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ozc {

class Failure : public std::runtime_error {
 public:
  Failure(const std::string& message, std::source_location where);
  const std::source_location& where() const { return where_; }

 private:
  std::source_location where_;
};

// An error raised where it cannot be reported yet (a builder's parse error);
// the thread boundary reports it at the position it carries.
class PositionedError : public std::runtime_error {
 public:
  PositionedError(const std::string& message, std::source_location where)
      : std::runtime_error(message), where_(where) {}
  const std::source_location& where() const { return where_; }

 private:
  std::source_location where_;
};

// Reports the failure, then raises it.
[[noreturn]] void fail(const std::string& message, std::source_location where = std::source_location::current());

// Writes the failure report of the current thread to standard error.
void report_failure(std::string_view message, const std::source_location& where);

struct FailureReportText {
  std::string_view thread_name;
  long os_thread_id = 0;
  std::string_view file;
  unsigned line = 0;
  unsigned column = 0;
  std::string_view message;
  bool with_backtrace_note = false;
};

// The report's lines: the thread and position, the message, and the note
// naming the backtrace switch when asked for.
std::string format_failure_report(const FailureReportText& report);

// Whether OZC_BACKTRACE asks for backtraces (set, and not "0").
bool backtraces_enabled();

// An operating-system error as reports show it: "Input/output error (os error 5)".
std::string os_error_text(int error_number);

// Ends the process after an error inside the run time itself.
[[noreturn]] void fatal_runtime_error(std::string_view what);

// For a handler of a caught exception: reports it at `where` (a
// `PositionedError` at its own position) unless it is a `Failure` (reported
// when it was raised), and gives it back as a `Failure`,
// so that whoever carries it on does not report it again. Running out of
// memory takes the out-of-memory road instead and ends the process.
Failure report_current_exception(std::source_location where = std::source_location::current());

// For a failure that reached a C frame, which no exception may unwind
// through: reports it as above, then ends the process.
[[noreturn]] void fail_at_c_boundary(std::source_location where) noexcept;

}  // namespace ozc
