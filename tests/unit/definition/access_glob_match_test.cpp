/*
 * Checks glob_match against one shared table of pattern, text and expected result, and checks the
 * same table against the C library's fnmatch. A last test covers bytes above 0x7F and a pattern
 * with many stars over a long text.
 */
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition/glob_match.h"

namespace ozc {
namespace {

struct GlobCase {
  std::string pattern;
  std::string text;
  bool matches;
};

// A function-local static builds the table once for both table tests.
const std::vector<GlobCase>& glob_cases() {
  // The table fixes the rules. * crosses / and matches empty text, and ? needs exactly one
  // character. ! and ^ negate a set, a ] first in a set is literal and an unclosed [ is literal. A
  // backslash escapes the next character, while a trailing backslash and an unknown class match
  // nothing.
  static const std::vector<GlobCase> cases{
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "any/thing.at all", true},
      {"ma*", "main", true},
      {"*in", "main", true},
      {"m*n", "mn", true},
      {"m*n", "main-window", false},
      {"*-*-*", "a-b-c", true},
      {"*-*-*", "a-b", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"?", "a", true},
      {"?", "", false},
      {"ma?n", "main", true},
      {"ma?n", "man", false},
      {"[mw]ain", "wain", true},
      {"[mw]ain", "rain", false},
      {"[!mw]ain", "rain", true},
      {"[^mw]ain", "main", false},
      {"win[0-9]", "win7", true},
      {"win[0-9]", "winx", false},
      {"[]]", "]", true},
      {"[!]]", "]", false},
      {"[a-]", "-", true},
      {"[[:digit:]]x", "5x", true},
      {"[[:alpha:]]", "5", false},
      {"[[:bogus:]]", "b", false},
      {"[abc", "[abc", true},
      {"[abc", "a", false},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"a\\?", "a?", true},
      {"\\[x]", "[x]", true},
      {"a\\", "a\\", false},
      {"[a\\]]", "]", true},
      {"[a\\]]", "a]", false},
  };
  return cases;
}

TEST(GlobMatch, Table) {
  for (const GlobCase& c : glob_cases()) {
    EXPECT_EQ(glob_match(c.pattern, c.text), c.matches) << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
  }
}

// The C library's fnmatch without flags, in the default "C" locale, is the
// reference for the same table.
TEST(GlobMatch, AgreesWithFnmatch) {
  for (const GlobCase& c : glob_cases()) {
    // fnmatch returns 0 on a match.
    const bool reference = fnmatch(c.pattern.c_str(), c.text.c_str(), 0) == 0;
    EXPECT_EQ(glob_match(c.pattern, c.text), reference) << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
  }
}

TEST(GlobMatch, ComparesBytesAndStaysFastOnManyStars) {
  EXPECT_TRUE(glob_match("?", "\xC3"));
  EXPECT_TRUE(glob_match("[\x80-\xFF]", "\xE9"));
  const std::string text(4000, 'a');
  // No b appears, so the answer is false. A matcher that tried every split of the 4000 a's among
  // eight stars would not finish in reasonable time.
  EXPECT_FALSE(glob_match("*a*a*a*a*a*a*a*a*b", text));
}

}  // namespace
}  // namespace ozc
