// The reader's failure texts are what pages see, word for word.

#include "bridge/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ozc {
namespace {

using nlohmann::json;

// Turns a read into the text the cases compare. A failure is its own text, and a success becomes
// "read as " plus the value's dump, so a case that unexpectedly parses fails and shows what was
// read.
std::string failure_of(const std::string& text) {
  auto read = read_json(text);
  if (auto* value = std::get_if<json>(&read)) return "read as " + value->dump();
  return std::get<std::string>(read);
}

// `depth` containers, arrays and objects in turn, around `inner`.
std::string nested(int depth, const std::string& inner = "0") {
  std::string text;
  // Openers alternate by index: even ones are "[" and odd ones open an object with key "k". The
  // closing loop walks the same indices backwards, so each opener gets its match. For depth 3 with
  // inner 0 this gives [{"k":[0]}].
  for (int i = 0; i < depth; ++i) text += i % 2 == 0 ? "[" : "{\"k\":";
  text += inner;
  for (int i = depth - 1; i >= 0; --i) text += i % 2 == 0 ? "]" : "}";
  return text;
}

TEST(JsonReaderTest, FailureTexts) {
  // Most expected texts are nlohmann's exception messages word for word. The NUL and recursion
  // cases have texts of the reader's own, without this prefix.
  const std::string prefix = "[json.exception.parse_error.101] parse error at line ";
  // In the first limit case the x follows kJsonNestingLimit brackets, so the column 129 in its
  // expected text holds only while the limit is 128. The nested cases with an inner {"a":[]} or
  // [{}] reach limit + 1 levels through their inner text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", prefix + "1, column 1: syntax error while parsing value - unexpected end of input; "
                    "expected '[', '{', or a literal"},
      {"[1,]", prefix + "1, column 4: syntax error while parsing value - unexpected ']'; "
                        "expected '[', '{', or a literal"},
      {"[1 2]", prefix + "1, column 4: syntax error while parsing array - unexpected number literal; expected ']'"},
      {"{1:2}", prefix + "1, column 2: syntax error while parsing object key - unexpected number literal; "
                         "expected string literal"},
      {"{\"a\" 1}", prefix + "1, column 6: syntax error while parsing object separator - "
                             "unexpected number literal; expected ':'"},
      {"{\"a\":1}x", prefix + "1, column 8: syntax error while parsing value - invalid literal; last read: '1}x'; "
                              "expected end of input"},
      {"{}\n  {}", prefix + "2, column 3: syntax error while parsing value - unexpected '{'; expected end of input"},
      {"\"\xff\"", prefix + "1, column 2: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; "
                            "last read: '\"\xff'"},
      {"1e999", "[json.exception.out_of_range.406] number overflow parsing '1e999'"},
      {std::string("[1,\n 2]\0", 8), "parse error at line 2, column 4: a NUL character is not allowed in JSON text"},
      // The limit is met at the container's start, before the text after it is read.
      {std::string(kJsonNestingLimit, '[') + "x",
       prefix + "1, column 129: syntax error while parsing value - invalid literal; last read: '" +
           std::string(kJsonNestingLimit, '[') + "x'"},
      {std::string(kJsonNestingLimit + 1, '[') + "x", "recursion limit exceeded"},
      {nested(kJsonNestingLimit + 1), "recursion limit exceeded"},
      {nested(kJsonNestingLimit - 1, R"({"a":[]})"), "recursion limit exceeded"},
      {nested(kJsonNestingLimit - 1, R"([{}])"), "recursion limit exceeded"},
      {nested(100000), "recursion limit exceeded"},
  };
  for (const auto& [text, expected] : cases) {
    // Only the first 80 characters are traced, since the deepest case is 100000 levels long.
    SCOPED_TRACE(text.substr(0, 80));
    EXPECT_EQ(failure_of(text), expected);
  }
}

// Exactly kJsonNestingLimit levels are accepted, whether nested builds them all or an inner empty
// container supplies the last one. The value read must equal a plain json::parse of the same text.
TEST(JsonReaderTest, NestingUpToTheLimitIsRead) {
  for (const std::string& text :
       {nested(kJsonNestingLimit), nested(kJsonNestingLimit - 1, "{}"), nested(kJsonNestingLimit - 1, "[]"),
        // Brackets in strings are text.
        "[\"" + std::string(1000, '[') + "\"]", nested(kJsonNestingLimit - 1, R"({"[[[":"{{{"})")}) {
    SCOPED_TRACE(text.substr(0, 80));
    auto read = read_json(text);
    ASSERT_TRUE(std::holds_alternative<json>(read)) << std::get<std::string>(read);
    EXPECT_EQ(std::get<json>(read), json::parse(text));
  }
}

TEST(JsonReaderTest, TheWatchSeesNoContainerPastTheLimit) {
  using Event = json::parse_event_t;
  int starts = 0;
  // The watch receives every parse event, but only container starts are counted.
  auto read = read_json(nested(kJsonNestingLimit + 5), [&](int, Event event, const json&) {
    if (event == Event::object_start || event == Event::array_start) ++starts;
  });
  EXPECT_EQ(std::get<std::string>(read), "recursion limit exceeded");
  // With five levels too many, the watch has seen exactly kJsonNestingLimit starts, so the
  // container that crosses the limit is refused before it is reported.
  EXPECT_EQ(starts, kJsonNestingLimit);
}

}  // namespace
}  // namespace ozc
