// Answers of both ways: the HTTP answer and the reply script.

#include "bridge/call_answer.h"

#include <gtest/gtest.h>

#include "bridge/page_names.h"
#include "bridge/script_literal.h"
#include "unit/bridge/gate_fixture.h"

namespace ozc {
namespace {

using testing::body_text;

// The start of every reply script; the callback id and the value follow it.
const std::string kRun = "window." + std::string(page_names::kPageObject) + ".runCallback(";

// The HTTP status stays 200 even for errors. Only the status header tells them apart, and an error
// text goes out as a JSON string.
TEST(IpcResponseTest, StatusIsAlways200AndTheHeaderTellsOkFromError) {
  struct Case {
    CallAnswer answer;
    std::string status;
    std::string content_type;
    std::string body;
  };
  const std::vector<Case> cases = {
      {CallAnswer::json(R"({"a":1})"), "ok", "application/json", R"({"a":1})"},
      {CallAnswer::bytes({'x', 0, 'y'}), "ok", "application/octet-stream", std::string("x\0y", 3)},
      {CallAnswer::error_text("Command x not found"), "error", "application/json", "\"Command x not found\""},
      {CallAnswer{CallAnswer::Error{nlohmann::json{{"code", 3}}}}, "error", "application/json", R"({"code":3})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    SchemeResponse response = make_ipc_response(c.answer);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(*response.headers.find(page_names::kResponseStatusHeader), c.status);
    EXPECT_EQ(response.content_type, c.content_type);
    EXPECT_EQ(body_text(response), c.body);
  }
}

TEST(ReplyScriptTest, SmallValuesGoInAsJsonSource) {
  // The second id is used for success and the third for errors. This is why the error case prints
  // 4294967295, the largest u32.
  EXPECT_EQ(make_reply_script(CallAnswer::json("{\"a\":1}"), 3, 4), kRun + "3, {\"a\":1})");
  EXPECT_EQ(make_reply_script(CallAnswer::bytes({1, 2, 255}), 3, 4), kRun + "3, [1,2,255])");
  // Bytes become a JSON array of decimal numbers, so no bytes gives "[]".
  EXPECT_EQ(make_reply_script(CallAnswer::bytes({}), 3, 4), kRun + "3, [])");
  EXPECT_EQ(make_reply_script(CallAnswer::error_text("no"), 3, 4294967295u), kRun + "4294967295, \"no\")");

  std::vector<std::string> evaluated;
  reply_by_script(CallAnswer::error_text("x"), 1, 2, [&](const std::string& s) { evaluated.push_back(s); });
  // reply_by_script hands the script to the given evaluator, and an error picks the error id, here
  // 2.
  EXPECT_EQ(evaluated, std::vector<std::string>{kRun + "2, \"x\")"});
}

TEST(ReplyScriptTest, LargeObjectsAndArraysGoInAsAStringLiteral) {
  // Exactly at the threshold the JSON text stays source; one byte more and it becomes a literal.
  auto array_of_size = [](std::size_t size) { return "[\"" + std::string(size - 4, 'a') + "\"]"; };
  const std::string at_threshold = array_of_size(kReplyLiteralThreshold);
  ASSERT_EQ(at_threshold.size(), kReplyLiteralThreshold);
  EXPECT_EQ(make_reply_script(CallAnswer::json(at_threshold), 1, 2), kRun + "1, " + at_threshold + ")");

  const std::string over = array_of_size(kReplyLiteralThreshold + 1);
  // Past the threshold the JSON text is wrapped as a JSON string inside JSON.parse. Its quotes
  // become \" and then, for the single-quoted literal, \\\".
  EXPECT_EQ(make_reply_script(CallAnswer::json(over), 1, 2),
            kRun + "1, JSON.parse('\"[\\\\\"" + std::string(over.size() - 4, 'a') + "\\\\\"]\"'))");

  const std::string object = "{\"k\":\"" + std::string(kReplyLiteralThreshold, 'b') + "'\"}";
  const std::string script = make_reply_script(CallAnswer::json(object), 1, 2);
  EXPECT_TRUE(script.starts_with(kRun + "1, JSON.parse('\"{\\\\\"k\\\\\":"));
  // An apostrophe inside the value is escaped as \' so it cannot close the literal.
  EXPECT_NE(script.find("b\\'\\\\\"}\"')"), std::string::npos);

  // A long JSON string, number or a long error text stays source.
  const std::string long_string = "\"" + std::string(kReplyLiteralThreshold + 10, 'c') + "\"";
  EXPECT_EQ(make_reply_script(CallAnswer::json(long_string), 1, 2), kRun + "1, " + long_string + ")");

  // Raw bytes become a JSON array first, so a large one is a literal too.
  const std::string bytes_script = make_reply_script(CallAnswer::bytes(RawBytes(6000, 7)), 1, 2);
  EXPECT_TRUE(bytes_script.starts_with(kRun + "1, JSON.parse('\"[7,7,"));
}

TEST(ScriptLiteralTest, JsonStringAndLiteralEscapeAsTheBridgeDoes) {
  EXPECT_EQ(json_string("macos"), "\"macos\"");
  EXPECT_EQ(json_string(std::string("q\"b\\\b\t\n\f\r\x01\x1f\x7f\xc3\xa9'", 15)),
            "\"q\\\"b\\\\\\b\\t\\n\\f\\r\\u0001\\u001f\x7f\xc3\xa9'\"");
  EXPECT_EQ(json_string_script_literal("macos"), "JSON.parse('\"macos\"')");
  // 12 bytes for JSON.parse(' plus 7 for the quoted "macos" plus 2 for ').
  EXPECT_EQ(json_string_script_literal("macos").size(), 21u);
  // Escaping happens in two layers: JSON first, then the single-quoted literal. A backslash
  // therefore becomes four, and a newline becomes \\n.
  EXPECT_EQ(json_string_script_literal("a'b\\c\"d\n"), "JSON.parse('\"a\\'b\\\\\\\\c\\\\\"d\\\\n\"')");

  for (const std::string& text :
       {std::string(""), std::string("plain"), std::string("'\"\\\n\x01\x7f\xe2\x80\xa8", 8)}) {
    SCOPED_TRACE(::testing::PrintToString(text));
    // The size function must agree with the built literal, including for the empty string and for
    // a multi-byte UTF-8 sequence.
    EXPECT_EQ(json_string_script_literal_size(text), json_string_script_literal(text).size());
  }
}

}  // namespace
}  // namespace ozc
