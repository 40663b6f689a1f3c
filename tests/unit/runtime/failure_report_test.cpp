#include "runtime/failure_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "runtime/thread_identity.h"

namespace ozc {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kNote =
    "note: run with `OZC_BACKTRACE=1` environment variable to display a backtrace\n";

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
  const unsigned line = __LINE__ + 2;
  try {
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
        return count(written, "thread 'worker' (") == 2 &&
               written.find("first\n" + std::string(kNote) + "thread 'worker'") != std::string::npos &&
               written.ends_with("second\n");
      }));
}

TEST(FailureReportDeathTest, BacktraceSettingReplacesTheNote) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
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
  EXPECT_EXIT(
      {
        setenv("OZC_BACKTRACE", "0", 1);
        report_failure("without", std::source_location::current());
        std::exit(0);
      },
      testing::ExitedWithCode(0), AllOf(HasSubstr(std::string(kNote)), Not(HasSubstr("stack backtrace"))));
}

}  // namespace
}  // namespace ozc
