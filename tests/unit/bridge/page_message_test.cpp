// The message way: parsing a posted message and answering it by script.

#include "bridge/page_message.h"

#include <gtest/gtest.h>

#include "bridge/page_names.h"
#include "support/utf8.h"
#include "unit/bridge/gate_fixture.h"

namespace ozc {
namespace {

using nlohmann::json;
using testing::GateFixture;
using testing::kConsoleOrigin;
using testing::kForeignOrigin;
using testing::kTestKey;

// The field name is copied into a std::string so it can be concatenated into texts and used as a
// json key.
const std::string kKeyField(page_names::kInvokeKeyField);

// Builds a message the parser accepts, and each test changes one member of it. In the answers
// further down, the error member's 2 is the id that runCallback is called with.
json object_message(std::string cmd = "do_something") {
  return {{"cmd", cmd},
          {"callback", 1},
          {"error", 2},
          {"payload", {{"a", 1}}},
          {"options", {{"headers", {{"X-One", "1"}}}, {"customProtocolIpcBlocked", true}}},
          {kKeyField, kTestKey}};
}

TEST(ParsePageMessageTest, ObjectAndArrayFormsGiveTheSameMessage) {
  const json object = object_message();
  // The array form is positional: command, callback, error, payload, options, key.
  const json array = json::array({"do_something", 1, 2, {{"a", 1}}, object["options"], kTestKey});
  for (const json& form : {object, array}) {
    SCOPED_TRACE(form.dump());
    auto parsed = parse_page_message(form.dump());
    ASSERT_TRUE(std::holds_alternative<PageMessage>(parsed)) << std::get<std::string>(parsed);
    const PageMessage& message = std::get<PageMessage>(parsed);
    EXPECT_EQ(message.cmd, "do_something");
    EXPECT_EQ(message.callback, 1u);
    EXPECT_EQ(message.error, 2u);
    EXPECT_EQ(message.payload, (json{{"a", 1}}));
    ASSERT_TRUE(message.options.has_value());
    EXPECT_EQ(message.options->headers, (HeaderList{{"X-One", "1"}}));
    EXPECT_TRUE(message.options->custom_protocol_ipc_blocked);
    EXPECT_EQ(message.invoke_key, kTestKey);
  }
}

// The object form may leave options out, but the array form must have all six elements, so five
// are refused.
TEST(ParsePageMessageTest, OptionsAreOptionalInTheObjectFormOnly) {
  json without = object_message();
  without.erase("options");
  auto parsed = parse_page_message(without.dump());
  ASSERT_TRUE(std::holds_alternative<PageMessage>(parsed)) << std::get<std::string>(parsed);
  EXPECT_FALSE(std::get<PageMessage>(parsed).options.has_value());

  // Options without members: no headers, not blocked.
  json empty_options = object_message();
  empty_options["options"] = json::object();
  parsed = parse_page_message(empty_options.dump());
  ASSERT_TRUE(std::holds_alternative<PageMessage>(parsed));
  EXPECT_TRUE(std::get<PageMessage>(parsed).options->headers.empty());
  EXPECT_FALSE(std::get<PageMessage>(parsed).options->custom_protocol_ipc_blocked);

  // Other members are ignored.
  json extra = object_message();
  extra["other"] = 1;
  extra["options"]["more"] = "x";
  EXPECT_TRUE(std::holds_alternative<PageMessage>(parse_page_message(extra.dump())));

  const json five = json::array({"do_something", 1, 2, nullptr, nullptr});
  EXPECT_TRUE(std::holds_alternative<std::string>(parse_page_message(five.dump())));
}

TEST(ParsePageMessageTest, MalformedMessagesFailWithATextSayingWhy) {
  // The three builders start from the valid message and change a single member, so each case fails
  // for one reason only.
  auto without = [](const std::string& member) {
    json message = object_message();
    message.erase(member);
    return message.dump();
  };
  auto with = [](const std::string& member, json value) {
    json message = object_message();
    message[member] = std::move(value);
    return message.dump();
  };
  auto with_headers = [](json headers) {
    json message = object_message();
    message["options"]["headers"] = std::move(headers);
    return message.dump();
  };
  // Duplicate members must be written as raw text because a json object keeps one value per key.
  // The key field comes first so the rest of each message can follow in a raw string.
  const std::string key_first = "{\"" + kKeyField + "\":\"k\",";
  // The u32 bounds are checked on both sides: -1, and 4294967296 (one past the largest u32), are
  // invalid values, while 1.5 and "1" are of the wrong type. In the NUL case the column is the
  // message's length plus one, which is where the NUL sits.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[1]", "invalid length 1, expected an array of 6 elements"},
      {json::array({"c", 1, 2, nullptr, nullptr, "k", 7}).dump(), "invalid length 7, expected an array of 6 elements"},
      {"42", "invalid type: number, expected a call message object or array"},
      {without("cmd"), "missing field `cmd`"},
      {without("callback"), "missing field `callback`"},
      {without("error"), "missing field `error`"},
      {without("payload"), "missing field `payload`"},
      {without(kKeyField), "missing field `" + kKeyField + "`"},
      {with("cmd", 5), "invalid type: number, expected a string for `cmd`"},
      {with("callback", -1), "invalid value: -1, expected u32 for `callback`"},
      {with("callback", 4294967296), "invalid value: 4294967296, expected u32 for `callback`"},
      {with("error", 1.5), "invalid type: number, expected u32 for `error`"},
      {with("error", "1"), "invalid type: string, expected u32 for `error`"},
      {with(kKeyField, nullptr), "invalid type: null, expected a string for `" + kKeyField + "`"},
      {with("options", 3), "invalid type: number, expected an object for `options`"},
      {with_headers({{"bad name", "v"}}), "invalid header `bad name` `v`"},
      {with_headers({{"X-Ok", "line\nbreak"}}), "invalid header `X-Ok` `line\nbreak`"},
      {with_headers({{"", "v"}}), "invalid header `` `v`"},
      {with_headers({{"X-Num", 1}}), "invalid type: number, expected a string for header `X-Num`"},
      {with_headers(json::array()), "invalid type: array, expected a map for `headers`"},
      {key_first + R"("cmd":"a","callback":1,"error":2,"payload":0,"cmd":"b"})", "duplicate field `cmd`"},
      {key_first + R"("cmd":"a","callback":1,"error":2,"payload":0,"options":{"headers":{},"headers":{}}})",
       "duplicate field `headers`"},
      {R"(["a",1,2,0,{"customProtocolIpcBlocked":true,"customProtocolIpcBlocked":false},"k"])",
       "duplicate field `customProtocolIpcBlocked`"},
      // nlohmann stops at a NUL as at the end of the input; the message goes on after it.
      {object_message().dump() + std::string("\0garbage", 8), "parse error at line 1, column " +
                                                                  std::to_string(object_message().dump().size() + 1) +
                                                                  ": a NUL character is not allowed in JSON text"},
      {std::string("[1,\n 2]\0", 8), "parse error at line 2, column 4: a NUL character is not allowed in JSON text"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    auto parsed = parse_page_message(text);
    // ASSERT stops the test before std::get, which would throw if the message had parsed.
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_EQ(std::get<std::string>(parsed), expected);
  }

  // Duplicates inside the payload and among unknown members are the page's own business.
  const std::string nested = key_first + R"("cmd":"a","callback":1,"error":2,"payload":{"x":1,"x":2},"y":1,"y":2})";
  // Duplicate keys in the payload keep the last value, so x reads as 2.
  auto parsed = parse_page_message(nested);
  ASSERT_TRUE(std::holds_alternative<PageMessage>(parsed)) << std::get<std::string>(parsed);
  EXPECT_EQ(std::get<PageMessage>(parsed).payload, (json{{"x", 2}}));

  // Syntax errors are the reader's own texts.
  for (std::string text : {"", "{", "{\"cmd\":}", "\"\\ud800\""}) {
    SCOPED_TRACE(text);
    auto failed = parse_page_message(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(failed));
    EXPECT_TRUE(std::get<std::string>(failed).starts_with("[json.exception.parse_error.101]"));
  }
  // 5000 brackets exceed the nesting limit, so the reader's own text comes back without the
  // parse_error prefix.
  EXPECT_EQ(std::get<std::string>(parse_page_message(std::string(5000, '['))), "recursion limit exceeded");
}

// Runs handle_ipc_post_message against the fixture's gate and returns, in order, every script it
// asks to evaluate. Report lines collect in the fixture.
class PostMessageTest : public ::testing::Test {
 protected:
  std::vector<std::string> post(std::string_view body, std::string_view frame = kConsoleOrigin,
                                bool webview_present = true) {
    std::vector<std::string> scripts;
    std::optional<std::string_view> label;
    // A missing label stands for a web view that is gone; otherwise "main" is used.
    if (webview_present) label = "main";
    handle_ipc_post_message(fixture.gate, label, body, frame,
                            [&](const std::string& script) { scripts.push_back(script); });
    return scripts;
  }
  GateFixture fixture;
};

// Bodies that are not UTF-8, frame addresses that cannot be parsed and a missing web view all end
// with no script and no report line.
TEST_F(PostMessageTest, MessagesThatCannotBeReadAreIgnored) {
  const std::string good = object_message().dump();
  EXPECT_TRUE(post("\"\xff\"").empty());
  EXPECT_TRUE(post(good, "http://\xff.example/").empty());
  EXPECT_TRUE(post(good, "not an address").empty());
  EXPECT_TRUE(post(good, kConsoleOrigin, /*webview_present=*/false).empty());
  EXPECT_TRUE(fixture.report_lines.empty());
}

TEST_F(PostMessageTest, AMessageThatIsNotACallGoesToThePagesConsole) {
  const auto scripts = post("[1]");
  ASSERT_EQ(scripts.size(), 1u);
  // The parser's failure text reaches console.error as a JSON string literal.
  EXPECT_EQ(scripts[0], "console.error(\"invalid length 1, expected an array of 6 elements\")");

  json bad_header = object_message();
  bad_header["options"]["headers"] = {{"X Y", "a\"b\\c'd"}};
  // Quotes and backslashes in the text are escaped, but a single quote is left as it is.
  EXPECT_EQ(post(bad_header.dump()),
            std::vector<std::string>{"console.error(\"invalid header `X Y` `a\\\"b\\\\c'd`\")"});

  // The reader's "last read" stops inside the "€": the line holds U+FFFD there and stays UTF-8.
  const auto euro = post("\xe2\x82\xac");
  ASSERT_EQ(euro.size(), 1u);
  EXPECT_TRUE(is_valid_utf8(euro[0]));
  // The script must be valid UTF-8 and must hold the replacement character's bytes EF BF BD inside
  // the last-read quote.
  EXPECT_NE(euro[0].find("last read: '\xef\xbf\xbd'"), std::string::npos) << euro[0];
}

TEST_F(PostMessageTest, CallsAreAnsweredByScriptWithTheGatesTexts) {
  // Each answer calls runCallback with the message's error id, here 2, and the gate's text as a
  // JSON string.
  const std::string run = "window." + std::string(page_names::kPageObject) + ".runCallback(";
  json fetch = object_message(std::string(page_names::kChannelFetchCommand));
  fetch["options"]["headers"] = {{std::string(page_names::kChannelIdHeader), "12"}};
  json fetch_without = object_message(std::string(page_names::kChannelFetchCommand));

  // From the console origin an unknown command is not found, but from a foreign origin the access
  // rules stop it first. The two plugin commands are refused for the origins shown. The channel
  // fetch fails on its data, or on a missing channel id header.
  const std::vector<std::tuple<json, std::string_view, std::string>> cases = {
      {object_message("do_something"), kConsoleOrigin, "\"Command do_something not found\""},
      {object_message("do_something"), kForeignOrigin, "\"Command do_something not allowed by ACL\""},
      {object_message("plugin:webview|print"), kConsoleOrigin, "\"Command plugin:webview|print not allowed by ACL\""},
      {object_message("plugin:window|set_title"), kForeignOrigin,
       "\"Command plugin:window|set_title not allowed by ACL\""},
      {fetch, kForeignOrigin, "\"data not found\""},
      {fetch_without, kConsoleOrigin, "\"missing channel id header\""},
  };
  for (const auto& [message, frame, value] : cases) {
    SCOPED_TRACE(message.dump() + " from " + std::string(frame));
    EXPECT_EQ(post(message.dump(), frame), std::vector<std::string>{run + "2, " + value + ")"});
  }

  // The array form reaches the gate the same way; the origin is the frame's address.
  const json array = json::array({"do_something", 7, 8, nullptr, nullptr, kTestKey});
  // The error id is the array's third element, 8. A frame address with a path and a query is
  // answered as not found rather than refused by the access rules.
  EXPECT_EQ(post(array.dump(), "http://127.0.0.1:47831/deep/page.html?x"),
            std::vector<std::string>{run + "8, \"Command do_something not found\")"});
}

TEST_F(PostMessageTest, AWrongKeyEvaluatesNothing) {
  json message = object_message("plugin:webview|print");
  message[kKeyField] = "not-the-key";
  EXPECT_TRUE(post(message.dump()).empty());
  // Exactly one report line is written, and it names neither the key that was sent nor the right
  // one.
  ASSERT_EQ(fixture.report_lines.size(), 1u);
  EXPECT_EQ(fixture.report_lines[0].find("not-the-key"), std::string::npos);
  EXPECT_EQ(fixture.report_lines[0].find(kTestKey), std::string::npos);
}

// The length is all that is known of an oversized text: it is refused before
// it is converted or parsed, with one line in the page's console.
TEST(OversizedMessageTest, AMessageOverTheLimitIsRefusedWithOneConsoleLine) {
  struct Case {
    std::size_t length;
    bool webview_present;
    bool refused;
    std::vector<std::string> scripts;
  };
  // The numbers in this line are kMessageLengthLimit + 1 and the limit, so they fix the limit at
  // 4194304 characters.
  const std::string line =
      "console.error(\"ipc message refused unread: 4194305 characters, over the limit of 4194304\")";
  const std::vector<Case> cases = {
      {0, true, false, {}},
      {kMessageLengthLimit, true, false, {}},
      {kMessageLengthLimit + 1, true, true, {line}},
      {kMessageLengthLimit + 1, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.webview_present ? "" : ", web view gone"));
    std::vector<std::string> scripts;
    std::optional<std::string_view> label;
    if (c.webview_present) label = "main";
    // Only the length is passed in. The function returns whether it refused, and writes its line
    // only when a web view is present; a length equal to the limit is let through.
    EXPECT_EQ(refuse_oversized_message(label, c.length, [&](const std::string& script) { scripts.push_back(script); }),
              c.refused);
    EXPECT_EQ(scripts, c.scripts);
  }
  // The limit leaves room for any message the bridge sends in practice.
  EXPECT_GE(kMessageLengthLimit, std::size_t{2} << 20);
}

}  // namespace
}  // namespace ozc
