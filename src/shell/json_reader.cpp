/*
 * Parses JSON text into a value, or into the text of the first error, and refuses nesting deeper
 * than kJsonNestingLimit. Every parse event goes through the depth check first and then, if one
 * was given, to the caller's `watch`.
 */
#include "shell/json_reader.h"

namespace ozc {

std::variant<nlohmann::json, std::string> read_json(std::string_view text,
                                                    const nlohmann::json::parser_callback_t& watch) {
  using Event = nlohmann::json::parse_event_t;
  // A top-level array starts at depth 0. With a limit of 2, the third nested container, at depth
  // 2, throws and ends the parse.
  auto guard = [&watch](int depth, Event event, nlohmann::json& parsed) {
    // `depth` counts the containers around the one that starts.
    if ((event == Event::object_start || event == Event::array_start) && depth >= kJsonNestingLimit)
      throw JsonReadFailure{"recursion limit exceeded"};
    // Without a watcher every value is kept. Otherwise the watcher's answer decides, as nlohmann's
    // callback contract defines.
    return watch ? watch(depth, event, parsed) : true;
  };
  try {
    return nlohmann::json::parse(text.begin(), text.end(), guard);
  } catch (const JsonReadFailure& failure) {
    return failure.text;
  } catch (const nlohmann::json::exception& e) {
    return std::string(e.what());
  }
}

}  // namespace ozc
