/*
 * Tests that the ASCII helpers class and lower-case only the letters A to Z and a to z and the
 * digits. The neighbouring punctuation and bytes of 0x80 and above stay as they are, and equality
 * ignores only ASCII case.
 */
#include "support/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace ozc {
namespace {

TEST(Ascii, ClassesAndLowerCaseStopAtTheLettersEdges) {
  const struct {
    char c;
    bool alpha;
    bool digit;
    char lower;
  } cases[] = {
      {'A', true, false, 'a'},        {'Z', true, false, 'z'},  {'a', true, false, 'a'},  {'z', true, false, 'z'},
      {'@', false, false, '@'},       {'[', false, false, '['}, {'`', false, false, '`'}, {'{', false, false, '{'},
      {'0', false, true, '0'},        {'9', false, true, '9'},  {'/', false, false, '/'}, {':', false, false, ':'},
      {'\xC9', false, false, '\xC9'},  // "É" in Latin-1: not ASCII, kept
      {'\xFF', false, false, '\xFF'},
  };
  for (const auto& c : cases) {
    // PrintToString renders the char with escapes, so bytes above 0x7F show readably in the trace.
    SCOPED_TRACE(::testing::PrintToString(c.c));
    EXPECT_EQ(is_ascii_alpha(c.c), c.alpha);
    EXPECT_EQ(is_ascii_digit(c.c), c.digit);
    EXPECT_EQ(ascii_lower(c.c), c.lower);
  }
  // The string overload lowers byte by byte, leaving both UTF-8 bytes of É unchanged.
  EXPECT_EQ(ascii_lower(std::string_view("HTTPS://Ex\xC3\x89.Org/@[`]")), "https://ex\xC3\x89.org/@[`]");
}

TEST(Ascii, EqualityIgnoresOnlyAsciiCase) {
  const struct {
    std::string a;
    std::string b;
    bool equal;
  } cases[] = {
      {"Content-Type", "content-TYPE", true},
      {"%2E%2e", "%2e%2E", true},
      {"", "", true},
      {"a", "ab", false},
      {"@", "`", false},  // 0x40 and 0x60 differ by the case bit but are no letters
      {"[", "{", false},
      {"\xC3\x89", "\xC3\xA9", false},  // "É" and "é" differ beyond ASCII
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(equals_ignoring_ascii_case(c.a, c.b), c.equal);
    // Each pair is checked both ways, so the comparison must be symmetric.
    EXPECT_EQ(equals_ignoring_ascii_case(c.b, c.a), c.equal);
  }
}

}  // namespace
}  // namespace ozc
