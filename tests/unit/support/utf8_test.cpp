/*
 * Tests the UTF-8 helpers. decode_utf8_at gives either a code point or nullopt, plus how many
 * bytes it took, and an error takes only the longest valid start of a sequence. is_valid_utf8 and
 * utf8_lossy build on that length, so the lossy form gets exactly one U+FFFD per error.
 */
#include "support/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ozc {
namespace {

// An error's length counts the lead and its well-placed continuations. "\xE2\x82!" takes 2 because
// "!" is no continuation, and "\xF0\x9F\xC3\xA9" takes 2 because C3 starts a new character. C0, E0
// 80 and ED A0 take 1 because that second byte can never follow that lead.
TEST(Utf8, DecodesOneCharacterOrTheErrorsSubpart) {
  const struct {
    std::string text;
    std::size_t at;
    std::optional<char32_t> code_point;
    std::size_t length;
  } cases[] = {
      {"a", 0, U'a', 1},
      {"x\xC3\xA9", 1, 0xE9, 2},
      {"\xE2\x82\xAC", 0, 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 0, 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4},  // the last code point
      {"\xEF\xBF\xBD", 0, 0xFFFD, 3},        // an encoded U+FFFD is a character, not an error
      {"\x80", 0, std::nullopt, 1},          // a continuation byte alone
      {"\xC0\x80", 0, std::nullopt, 1},      // overlong lead bytes
      {"\xC1\xBF", 0, std::nullopt, 1},
      {"\xE0\x80\x80", 0, std::nullopt, 1},  // overlong three-byte form
      {"\xF0\x80\x80\x80", 0, std::nullopt, 1},
      {"\xED\xA0\x80", 0, std::nullopt, 1},      // a surrogate
      {"\xF4\x90\x80\x80", 0, std::nullopt, 1},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, std::nullopt, 1},
      {"\xFF", 0, std::nullopt, 1},
      {"\xC3", 0, std::nullopt, 1},  // cut short: the lead and its continuations so far
      {"\xE2\x82", 0, std::nullopt, 2},
      {"\xF0\x9F\x98", 0, std::nullopt, 3},
      {"\xE2\x82!", 0, std::nullopt, 2},
      {"\xF0\x9F\xC3\xA9", 0, std::nullopt, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text) + " at " + std::to_string(c.at));
    const DecodedChar decoded = decode_utf8_at(c.text, c.at);
    EXPECT_EQ(decoded.code_point, c.code_point);
    EXPECT_EQ(decoded.length, c.length);
  }
}

// "\xE2\x82\xE2\x82\xAC" gives one replacement and then the full euro sign. "\xF4\x90\x80\x80"
// gives four, because 90 cannot follow F4 and each byte becomes its own error.
TEST(Utf8, ValidityAndOneReplacementPerError) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string text;
    bool valid;
    std::string lossy;
  } cases[] = {
      {"", true, ""},
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a\xFF!", false, "a" + r + "!"},
      {"\xE2\x82\xE2\x82\xAC", false, r + "\xE2\x82\xAC"},  // the cut-short "€" is one error
      {"\xF0\x9F\x98", false, r},
      {"\xC0\x80", false, r + r},
      {"\xED\xA0\x80", false, r + r + r},
      {"\xF4\x90\x80\x80", false, r + r + r + r},
      {"\xC3", false, r},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(is_valid_utf8(c.text), c.valid);
    EXPECT_EQ(utf8_lossy(c.text), c.lossy);
  }
}

}  // namespace
}  // namespace ozc
