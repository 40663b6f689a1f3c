// How a request's text is written into a log line.

#include "bridge/app_asset_answer.h"

#include <gtest/gtest.h>

namespace ozc {
namespace {

TEST(AppAssetAnswerTest, LogTextKeepsPrintableAsciiOnlyAndIsCut) {
  // Each byte that is a control, non-ASCII or a backslash becomes \x with two lowercase hex
  // digits. Printable ASCII, including markup, stays as it is.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"index.html", "index.html"},
      {"<script src=\"x\"></script>", "<script src=\"x\"></script>"},
      {"a\nb\rc\x1b[31m", "a\\x0ab\\x0dc\\x1b[31m"},
      {"\\x41", "\\x5cx41"},
      {"\xE2\x82\xAC\xFF", "\\xe2\\x82\\xac\\xff"},
      {std::string("nul\0", 4), "nul\\x00"},
  };
  for (const auto& [text, escaped] : cases) {
    SCOPED_TRACE(escaped);
    EXPECT_EQ(escape_for_log(text), escaped);
  }
  // Text past 200 bytes is cut to 200 and marked with "..."; exactly 200 stays whole.
  EXPECT_EQ(escape_for_log(std::string(300, 'a')), std::string(200, 'a') + "...");
  EXPECT_EQ(escape_for_log(std::string(200, 'a')), std::string(200, 'a'));
}

}  // namespace
}  // namespace ozc
