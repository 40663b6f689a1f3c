#pragma once
// JSON reading that shows each parse event to a watcher as it reads, like
// nlohmann's callback parser, but in time linear in the text: that parser
// looks through a parent object's members each time an object in it ends, so
// a long run of objects costs quadratic time.

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace ozc {

// Sees each event with the depth and value nlohmann's parser callback gets:
//  - object_start, array_start: the containers around the new one; a discarded value;
//  - key: the containers open, the key's object included; the key as a string;
//  - value: the containers around the value; the value;
//  - object_end, array_end: the containers around the finished one; the container.
// It may throw to stop reading. Unlike nlohmann's callback it discards nothing.
using JsonWatch = std::function<void(int depth, nlohmann::json::parse_event_t event, const nlohmann::json& parsed)>;

// The value of `text` as nlohmann::json::parse reads it (a NUL ends the text);
// throws what that throws, or what `watch` throws.
[[nodiscard]] nlohmann::json parse_json_watched(std::string_view text, const JsonWatch& watch);

}  // namespace ozc
