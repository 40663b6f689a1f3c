/*
 * Checks the failure report. It covers the text format_failure_report builds, fail reporting at
 * its call site and then throwing a Failure, and os_error_text. It also covers the backtrace note,
 * printed with the first report of a run or replaced by a backtrace under OZC_BACKTRACE. Last, it
 * covers how report_current_exception and fail_at_c_boundary treat the exception a catch-all
 * handler holds. A Failure is reported when it is raised, so these handlers report again only for
 * other exceptions. Each death test runs in a fresh child process, so per-run state, such as
 * whether the note was already printed, starts anew there.
 */
#include "runtime/failure_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "runtime/thread_identity.h"

namespace ozc {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kNote = "note: run with `OZC_BACKTRACE=1` environment variable to display a backtrace\n";

// Counts matches that may overlap, since the search goes on one character after each match.
std::size_t count(const std::string& text, std::string_view part) {
  std::size_t found = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

TEST(FailureReportTest, ReportNamesThreadPositionAndMessage) {
  FailureReportText report{.thread_name = "main",
                           .os_thread_id = 4242,
                           .file = "src/app_main.cpp",
                           .line = 27,
                           .column = 5,
                           .message = "could not start Ostrel Zul Console: Gtk",
                           .with_backtrace_note = true};
  // The layout is: thread name, OS thread id in parentheses, file:line:column, a colon and
  // newline, then the message on its own line, then the note when asked for.
  EXPECT_EQ(format_failure_report(report),
            "thread 'main' (4242) failed at src/app_main.cpp:27:5:\n"
            "could not start Ostrel Zul Console: Gtk\n" +
                std::string(kNote));
  report.with_backtrace_note = false;
  EXPECT_EQ(format_failure_report(report),
            "thread 'main' (4242) failed at src/app_main.cpp:27:5:\n"
            "could not start Ostrel Zul Console: Gtk\n");
}

TEST(FailureReportTest, FailReportsAndRaisesWithItsPosition) {
  testing::internal::CaptureStderr();
  // fail is called two lines below this one, and the Failure must carry that line.
  const unsigned line = __LINE__ + 2;
  try {
    // fail writes its report before it throws, so stderr holds the report and the catch block sees
    // the Failure.
    fail("broken on purpose");
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(), "broken on purpose");
    EXPECT_EQ(failure.where().line(), line);
    EXPECT_THAT(failure.where().file_name(), testing::EndsWith("failure_report_test.cpp"));
  }
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_THAT(written, HasSubstr("failure_report_test.cpp:" + std::to_string(line) + ":"));
  EXPECT_THAT(written, HasSubstr("\nbroken on purpose\n"));
}

TEST(FailureReportTest, OsErrorTextCarriesTheNumber) {
  // The text is the system's error string followed by the error number in parentheses.
  EXPECT_EQ(os_error_text(EIO), "Input/output error (os error 5)");
  EXPECT_EQ(os_error_text(EAGAIN), "Resource temporarily unavailable (os error 11)");
}

// The note goes with the first report of a run only; each death test is a fresh run.
TEST(FailureReportDeathTest, NoteOnlyOnTheFirstReport) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("OZC_BACKTRACE");
        set_current_thread_name("worker");
        report_failure("first", std::source_location::current());
        report_failure("second", std::source_location::current());
        std::exit(0);
      },
      testing::ExitedWithCode(0), testing::Truly([](const std::string& written) {
        // There are two reports. The note comes between them, so it followed only the first, and
        // the second ends with its message.
        return count(written, "thread 'worker' (") == 2 &&
               written.find("first\n" + std::string(kNote) + "thread 'worker'") != std::string::npos &&
               written.ends_with("second\n");
      }));
}

TEST(FailureReportDeathTest, BacktraceSettingReplacesTheNote) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Both "1" and "full" print a backtrace in place of the note.
  for (const char* value : {"1", "full"}) {
    EXPECT_EXIT(
        {
          setenv("OZC_BACKTRACE", value, 1);
          report_failure("with backtrace", std::source_location::current());
          std::exit(0);
        },
        testing::ExitedWithCode(0),
        AllOf(HasSubstr("with backtrace\nstack backtrace:\n"), Not(HasSubstr("note: run with"))));
  }
  // "0" turns the backtrace off, and the note comes back.
  EXPECT_EXIT(
      {
        setenv("OZC_BACKTRACE", "0", 1);
        report_failure("without", std::source_location::current());
        std::exit(0);
      },
      testing::ExitedWithCode(0), AllOf(HasSubstr(std::string(kNote)), Not(HasSubstr("stack backtrace"))));
}

// What a handler makes of the exception it caught: reported once, at the
// handler's position unless it already carries one, and handed on as a Failure.
TEST(ReportCurrentExceptionTest, ReportsOnceAndGivesAFailure) {
  const auto here = std::source_location::current();
  struct Case {
    const char* name;
    std::exception_ptr raised;
    std::string message;
    bool reported_here;
  };
  // This Failure's own position is the line where it was made, so it tells a kept position apart
  // from the handler's.
  const Failure earlier("raised and reported earlier", std::source_location::current());
  const Case cases[] = {
      {"failure", std::make_exception_ptr(earlier), "raised and reported earlier", false},
      {"exception", std::make_exception_ptr(std::runtime_error("plain error")), "plain error", true},
      {"other", std::make_exception_ptr(42), "unknown failure", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    std::optional<Failure> given;
    try {
      std::rethrow_exception(c.raised);
    } catch (...) {
      // It is called inside the catch-all, where the current exception is the one rethrown. The
      // Failure it gives is kept for the checks below.
      given.emplace(report_current_exception(here));
    }
    const std::string written = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(given);
    EXPECT_EQ(given->what(), c.message);
    // An earlier Failure keeps its own position. Other exceptions take the handler's position.
    EXPECT_EQ(given->where().line(), c.reported_here ? here.line() : earlier.where().line());
    if (c.reported_here) {
      // Exactly one report is written. It ends with the handler's line, column and message.
      EXPECT_EQ(count(written, "thread '"), 1u) << written;
      EXPECT_THAT(written, HasSubstr(":" + std::to_string(here.line()) + ":" + std::to_string(here.column()) + ":\n" +
                                     c.message + "\n"));
    } else {
      // The Failure was already reported when it was made, so nothing more is written.
      EXPECT_EQ(written, "");
    }
  }
}

// A std::bad_alloc gets no failure report. Only the fatal memory line is written, and the process
// aborts.
TEST(ReportCurrentExceptionDeathTest, OutOfMemoryTakesItsOwnRoad) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        try {
          throw std::bad_alloc();
        } catch (...) {
          report_current_exception(std::source_location::current());
        }
      },
      testing::KilledBySignal(SIGABRT),
      AllOf(HasSubstr("fatal runtime error: memory allocation failed\n"), Not(HasSubstr("failed at"))));
}

// A failure at a C frame is reported, naming the thread and the position, and
// then the process ends instead of unwinding on.
TEST(FailAtCBoundaryDeathTest, ReportsThenAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto here = std::source_location::current();
  // This is the handler's file and line. The column is matched by [0-9]+ in the pattern below.
  const std::string position = std::string(here.file_name()) + ":" + std::to_string(here.line()) + ":";
  EXPECT_EXIT(
      {
        set_current_thread_name("main");
        try {
          throw std::runtime_error("thrown inside a callback");
        } catch (...) {
          // The first output must be the report for the runtime_error at the handler's position.
          // The fatal line follows, possibly after other output.
          fail_at_c_boundary(here);
        }
      },
      testing::KilledBySignal(SIGABRT),
      testing::ContainsRegex("thread 'main' \\([0-9]+\\) failed at " + position +
                             "[0-9]+:\n"
                             "thrown inside a callback\n"
                             "(.|\n)*fatal runtime error: a failure cannot unwind through a C frame\n"));
  // A Failure was reported when it was raised: only the fatal line follows.
  EXPECT_EXIT(
      {
        try {
          fail("raised inside a callback");
        } catch (...) {
          fail_at_c_boundary(here);
        }
      },
      testing::KilledBySignal(SIGABRT), testing::Truly([](const std::string& written) {
        // fail has already reported, so the boundary adds only the fatal line. Exactly one "failed
        // at" appears in the output.
        return count(written, "failed at") == 1 && written.find("raised inside a callback\n") != std::string::npos &&
               written.ends_with("fatal runtime error: a failure cannot unwind through a C frame\n");
      }));
}

}  // namespace
}  // namespace ozc
