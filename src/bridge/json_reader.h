#pragma once
// The JSON reader of page calls: nlohmann's parser with a nesting limit, so
// that no page value is deep enough to exhaust the stack of the code that
// later copies or writes it. It reads in time linear in the text.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "support/json_watch.h"

namespace ozc {

// Containers nested deeper than this are refused.
inline constexpr int kJsonNestingLimit = 128;

// Thrown by a watch to stop reading with `text` as the failure.
struct JsonReadFailure {
  std::string text;
};

// The value, or the reader's failure text. `watch`, when given, sees every
// parse event after the nesting check and may throw JsonReadFailure.
std::variant<nlohmann::json, std::string> read_json(std::string_view text, const JsonWatch& watch = nullptr);

}  // namespace ozc
