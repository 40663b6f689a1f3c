#pragma once
// Reads a window's settings from a JSON document, as the shell does for the
// page commands that create a window or a web view at run time.
//
// Rules:
//  - keys match exactly, case included; the camelCase key and each of its
//    aliases name the same field;
//  - a missing key, or a null value, leaves the field at its default;
//  - a second key for a field already read: "duplicate field `minWidth`";
//  - a key that names no field: "unknown field `k`, expected `label`,
//    `create`, ..." listing every accepted spelling; a key (or any other text
//    of the document quoted in a message) longer than 64 bytes is cut there;
//  - a value of the wrong kind, or an unknown enumeration name:
//    "invalid value for `key`: ..." (the field's camelCase key).
//
// Value forms:
//  - switches are JSON booleans, numbers JSON numbers (finite), texts strings;
//  - `url`: a string (see classify_page_address);
//  - `proxyUrl`: a string holding an absolute address;
//  - `theme`: a string; "dark" in any case gives dark, anything else light;
//  - `titleBarStyle`: a string; "transparent" / "overlay" in any case name
//    those styles, anything else gives standard;
//  - `scrollBarStyle`: exactly "default" or "fluentOverlay";
//  - `backgroundThrottling`: exactly "disabled", "suspend" or "throttle";
//  - `preventOverflow`: true / false, or {"width": W, "height": H} with whole
//    numbers 0 .. 4294967295;
//  - `trafficLightPosition`: {"x": number, "y": number};
//  - colours (`backgroundColor`, effects' "color"): "#rrggbb", "#rrggbbaa",
//    [r, g, b] or [r, g, b, a] with whole numbers 0 .. 255 (alpha 255 when
//    not given);
//  - `windowEffects`: {"effects": [string, ...], "state": string,
//    "radius": number, "color": colour}, every member optional;
//  - `dataStoreIdentifier`: an array of exactly 16 whole numbers 0 .. 255.
// Composite values take no members other than those listed.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "definition/window_settings.h"

namespace ozc {

struct WindowSettingsError {
  std::string message;
};

// Reads the document's text. Keys and values are taken in document order, so
// the first fault in the text is the one reported, a key given twice in the
// same spelling is a duplicate, and so is a member given twice inside a
// composite value.
std::variant<WindowSettings, WindowSettingsError> read_window_settings(std::string_view text);

// Reads a document already held as a value, whose members have no order of
// their own (they are taken sorted by key) and cannot repeat.
std::variant<WindowSettings, WindowSettingsError> read_window_settings(const nlohmann::json& document);

// Every key spelling the reader accepts, in field order (camelCase key first,
// then its aliases).
std::vector<std::string_view> accepted_window_settings_keys();

}  // namespace ozc
