/*
 * Checks two label helpers against tables: strip_mnemonic drops "&" markers and turns "&&" into
 * one "&", and compose_app_named_label joins a word with a trimmed application name.
 */
#include "shell/menu_labels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ozc {
namespace {

TEST(StripMnemonic, DropsMarkersAndKeepsEscapedAmpersands) {
  const struct {
    std::string label;
    std::string shown;
  } cases[] = {
      {"C&lose Window", "Close Window"},
      {"Cu&t", "Cut"},
      {"Select &All", "Select All"},
      {"&Minimize", "Minimize"},
      {"Undo&", "Undo"},
      {"A && B", "A & B"},
      {"&&&x", "&x"},
      {"&&&", "&"},
      {"", ""},
      {"&", ""},
      {"Ünï&cödé", "Ünïcödé"},
  };
  // For "&&&x", the pair gives a literal "&" and the last "&" marks x, so "&x" is left; a lone
  // trailing "&" is dropped.
  for (const auto& c : cases) EXPECT_EQ(strip_mnemonic(c.label), c.shown) << c.label;
}

// Only blanks at the ends are trimmed, Unicode ones included; a missing or all-blank name gives
// the bare word with no trailing space, and "&" in a name is doubled so stripping shows it once.
TEST(AppNamedLabel, ComposesWordAndTrimmedNameShownOnce) {
  const struct {
    std::optional<std::string> name;
    std::string shown;  // after stripping
  } cases[] = {
      {"A & B", "About A & B"},
      {"Ostrel Zul Admin", "About Ostrel Zul Admin"},
      {"  \t Ostrel\u00A0Zul \n", "About Ostrel\u00A0Zul"},  // inner blanks stay
      {"\u3000\u2028Name\u0085\u202F", "About Name"},        // blanks beyond ASCII
      {"   ", "About"},
      {"\u2003\u00A0\u205F", "About"},
      {"", "About"},
      {std::nullopt, "About"},
      {"&&", "About &&"},
      {"\u200BName", "About \u200BName"},          // a zero-width space is no White_Space
      {"\xFF Name \xC2", "About \xFF Name \xC2"},  // broken UTF-8 is text, not blanks
  };
  for (const auto& c : cases) {
    // The view points into the case's own string, which outlives the call.
    const std::optional<std::string_view> name = c.name ? std::optional<std::string_view>(*c.name) : std::nullopt;
    EXPECT_EQ(strip_mnemonic(compose_app_named_label("About", name)), c.shown) << c.name.value_or("<none>");
  }
  // The raw result, before stripping, holds the doubled ampersand.
  EXPECT_EQ(compose_app_named_label("Quit", " A & B "), "Quit A && B");
  EXPECT_EQ(compose_app_named_label("Hide", "\u00A0"), "Hide");
}

}  // namespace
}  // namespace ozc
