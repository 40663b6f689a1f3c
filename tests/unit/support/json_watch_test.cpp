// The watched JSON reader against nlohmann's own parser: the same value, the
// same events at the same depths as its callback parser, the same failures.

#include "support/json_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace ozc {
namespace {

using nlohmann::json;
using Event = json::parse_event_t;
using Seen = std::vector<std::tuple<int, Event, std::string>>;

// Records nlohmann's callback-parser events as (depth, event, dumped value), then one final entry
// with the whole result. The callback returns true, so nothing is discarded.
Seen reference_events(const std::string& text) {
  Seen seen;
  const json value = json::parse(text, [&](int depth, Event event, json& parsed) {
    seen.emplace_back(depth, event, parsed.dump());
    return true;
  });
  seen.emplace_back(0, Event::value, "read as " + value.dump());
  return seen;
}

// The inputs cover a duplicated key "a", an empty key, the largest unsigned 64-bit number, nested
// empty containers, and a bare string and number at top level.
TEST(JsonWatchTest, EventsDepthsAndValueAreThoseOfNlohmannsCallbackParser) {
  for (const std::string text : {
           R"({"a":[1,-2,3.5,"s",true,null,{}],"b":{"c":{"d":[[]]},"e":"\u00e9"},"a":{"again":[{}]},"z":[{"x":1},{}]})",
           R"([{},[{"k":[{}]},{}],{"":18446744073709551615}])",
           R"("top")",
           "7",
       }) {
    SCOPED_TRACE(text);
    Seen seen;
    // The watch returns nothing and sees each value as const, so unlike nlohmann's callback it
    // cannot drop or change parts.
    const json value = parse_json_watched(
        text, [&](int depth, Event event, const json& parsed) { seen.emplace_back(depth, event, parsed.dump()); });
    seen.emplace_back(0, Event::value, "read as " + value.dump());
    EXPECT_EQ(seen, reference_events(text));
  }
}

// Each text makes nlohmann::json::parse throw; the watched reader must throw an exception with the
// same what() text.
TEST(JsonWatchTest, FailuresAreNlohmannsOwn) {
  const JsonWatch ignore = [](int, Event, const json&) {};
  for (const std::string text : {"", "[1,]", "{\"a\" 1}", "{1:2}", "[1]]", "\"\xff\"", "1e999", "[{},{}", "tru"}) {
    SCOPED_TRACE(text);
    std::string expected;
    try {
      const json read = json::parse(text);
    } catch (const json::exception& e) {
      expected = e.what();
    }
    ASSERT_FALSE(expected.empty());
    try {
      // ADD_FAILURE is reached only if the reading returns instead of throwing.
      ADD_FAILURE() << "read as " << parse_json_watched(text, ignore);
    } catch (const json::exception& e) {
      EXPECT_EQ(e.what(), expected);
      // nlohmann gives 406 (out of range) for a number too large for a double, and 101 (parse
      // error) for every other case here.
      EXPECT_EQ(e.id, text == "1e999" ? 406 : 101);
    }
  }
}

TEST(JsonWatchTest, AThrowingWatchStopsTheReading) {
  struct Stop {};
  int keys = 0;
  const JsonWatch watch = [&](int, Event event, const json&) {
    // Throws on the second key, "b"; the watch's exception leaves the reader as it is, not wrapped
    // as a json exception.
    if (event == Event::key && ++keys == 2) throw Stop{};
  };
  // The text fails later on, but the reading never gets there.
  EXPECT_THROW(static_cast<void>(parse_json_watched(R"({"a":1,"b":2,"c":3,)", watch)), Stop);
  EXPECT_EQ(keys, 2);
}

}  // namespace
}  // namespace ozc
