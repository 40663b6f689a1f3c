#include "bridge/json_reader.h"

#include <algorithm>
#include <optional>

namespace ozc {

namespace {

// nlohmann reads a NUL byte as the end of the input, so "[1]\0x" would pass;
// JSON has no place for one, inside strings or out.
std::optional<std::string> nul_failure(std::string_view text) {
  const std::size_t at = text.find('\0');
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view before = text.substr(0, at);
  const std::size_t line_start = before.rfind('\n');
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t column = line_start == std::string_view::npos ? at + 1 : at - line_start;
  return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": a NUL character is not allowed in JSON text";
}

}  // namespace

std::variant<nlohmann::json, std::string> read_json(std::string_view text, const JsonWatch& watch) {
  if (auto failure = nul_failure(text)) return std::move(*failure);
  using Event = nlohmann::json::parse_event_t;
  const JsonWatch guard = [&watch](int depth, Event event, const nlohmann::json& parsed) {
    // `depth` counts the containers around the one that starts.
    if ((event == Event::object_start || event == Event::array_start) && depth >= kJsonNestingLimit)
      throw JsonReadFailure{"recursion limit exceeded"};
    if (watch) watch(depth, event, parsed);
  };
  try {
    return parse_json_watched(text, guard);
  } catch (const JsonReadFailure& failure) {
    return failure.text;
  } catch (const nlohmann::json::exception& e) {
    return std::string(e.what());
  }
}

}  // namespace ozc
