/*
 * Checks the bridge script template and its rendering. The template must hold each placeholder
 * exactly once, and rendering must replace all of them with the page handler source and JSON.parse
 * literals of the platform name, fetch command and per-run key. It also checks how the literal and
 * replace helpers escape and substitute.
 */
#include "bridge/bridge_script.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/page_names.h"
#include "bridge/page_script_text.h"
#include "bridge/script_literal.h"
#include "embedded/embedded_text.h"

namespace ozc {
namespace {

// A 20-byte key with punctuation, so any escaping would change it. Its literal is 36 bytes: 16 for
// JSON.parse('"…"') plus 20.
constexpr std::string_view kKey = "HelloWorld.-:+=^!/*?";

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t found = 0;
  // Counts only non-overlapping matches, resuming after each one.
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++found;
  return found;
}

TEST(BridgeScriptTest, TemplateHoldsEachPlaceholderOnce) {
  for (std::string_view placeholder : {"__RAW_process_ipc_message_fn__", "__TEMPLATE_os_name__",
                                       "__TEMPLATE_fetch_channel_data_command__", "__TEMPLATE_invoke_key__"}) {
    EXPECT_EQ(count(embedded::bridge_template_js, placeholder), 1u) << placeholder;
    // The handler source must hold no placeholder, so none can arrive through the text put into
    // the template.
    EXPECT_EQ(count(embedded::process_ipc_message_js, placeholder), 0u) << placeholder;
  }
}

TEST(BridgeScriptTest, RenderedScriptHoldsTheValuesAndNoPlaceholder) {
  const std::string script = render_bridge_script(kKey);
  EXPECT_EQ(script.find("__RAW_"), std::string::npos);
  EXPECT_EQ(script.find("__TEMPLATE_"), std::string::npos);
  EXPECT_EQ(script.find("__NAME_"), std::string::npos);

  EXPECT_EQ(count(script, fill_page_names(embedded::process_ipc_message_js)), 1u);
  EXPECT_EQ(count(script, "JSON.parse('\"macos\"')"), 1u);
  EXPECT_EQ(count(script, "JSON.parse('\"plugin:ozc-page-channels|fetch\"')"), 1u);
  const std::string key_literal = "JSON.parse('\"" + std::string(kKey) + "\"')";
  EXPECT_EQ(key_literal.size(), 36u);
  EXPECT_EQ(count(script, key_literal), 1u);
  EXPECT_EQ(count(script, kKey), 1u);  // nowhere but in its literal
  EXPECT_NE(script.find(page_names::kPageObject), std::string::npos);
}

TEST(BridgeScriptTest, EachRunHoldsItsOwnKey) {
  const std::string first = render_bridge_script("00000000000000000000");
  const std::string second = render_bridge_script("%nSc0%nSc0%nSc0%nSc0");
  EXPECT_NE(first.find("JSON.parse('\"00000000000000000000\"')"), std::string::npos);
  // Each render takes only its own key: nothing from the other run's key appears.
  EXPECT_EQ(first.find("%nSc0"), std::string::npos);
  EXPECT_NE(second.find("JSON.parse('\"%nSc0%nSc0%nSc0%nSc0\"')"), std::string::npos);
}

TEST(BridgeScriptTest, ScriptLiteralEscapesApostrophesAndBackslashes) {
  const struct {
    std::string_view text;
    std::string_view literal;
  } cases[] = {
      {"macos", R"(JSON.parse('"macos"'))"},
      {"it's", R"(JSON.parse('"it\'s"'))"},
      {"a\\b", R"(JSON.parse('"a\\\\b"'))"},
      {"say \"hi\"", R"(JSON.parse('"say \\"hi\\""'))"},
      {"line\nend", R"(JSON.parse('"line\\nend"'))"},
      {std::string_view("\x01\x7f", 2), "JSON.parse('\"\\\\u0001\x7f\"')"},
      {"", R"(JSON.parse('""'))"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_string_script_literal(c.text), c.literal) << c.text;
}

TEST(BridgeScriptTest, ReplaceAllReplacesLeftToRightWithoutOverlap) {
  // Matches are taken left to right without overlap, and inserted text is not rescanned. So "aaaa"
  // gives "bb", and "A" to "AA" does not loop.
  EXPECT_EQ(replace_all("aaaa", "aa", "b"), "bb");
  EXPECT_EQ(replace_all("xAyAz", "A", "AA"), "xAAyAAz");
  EXPECT_EQ(replace_all("none", "A", "B"), "none");
}

}  // namespace
}  // namespace ozc
