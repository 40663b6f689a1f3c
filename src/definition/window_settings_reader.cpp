/*
 * Turns a JSON document into a WindowSettings record and reports the first fault as a
 * WindowSettingsError. A table ties each accepted key spelling to a reader made from a member
 * pointer. Overloaded read_value functions, one per field type, check each value's kind and
 * convert it, and a single template wraps the optional fields. RecordReader holds the record being
 * filled, one seen flag per row and the row of the last key, so its key() and value() calls must
 * alternate, key first. The value overload feeds it from the object's items; the text overload
 * feeds it from parser events, also tracks member names inside nested objects, and throws to leave
 * the parse at the first error.
 */
#include "definition/window_settings_reader.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "definition/page_address.h"
#include "support/ascii.h"
#include "support/json_watch.h"

namespace ozc {
namespace {

using json = nlohmann::json;

// A field reader's failure: the detail after "invalid value for `key`: ".
using ReadError = std::optional<std::string>;

// Uses the library's type name for what was found, e.g. "expected a boolean, found string".
std::string wrong_kind(std::string_view expected, const json& value) {
  return "expected " + std::string(expected) + ", found " + value.type_name();
}

// Longest text from the document quoted in a message: well above the longest
// accepted spelling (38 bytes), so a misspelt key shows whole, while a huge
// key or name cannot make a huge message.
constexpr std::size_t kQuotedTextLimit = 64;

// `text` cut to `limit` bytes at a character boundary, marked when cut.
std::string cut_text(std::string_view text, std::size_t limit) {
  // Past the limit, the cut steps back over UTF-8 continuation bytes (10xxxxxx) so no character is
  // split: with limit 64 and a two-byte character starting at byte 63, byte 64 is a continuation
  // byte, so the cut falls at 63. The test on text[cut] stays in range because text is longer than
  // limit here.
  if (text.size() <= limit) return std::string(text);
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

// `text` between backquotes; when cut, its full length follows.
std::string backquoted(std::string_view text) {
  // For a 100-byte key the result is its first 64 bytes or fewer, then "...", the closing
  // backquote and " (100 bytes)".
  std::string shown = "`" + cut_text(text, kQuotedTextLimit) + "`";
  if (text.size() > kQuotedTextLimit) shown += " (" + std::to_string(text.size()) + " bytes)";
  return shown;
}

// Only a JSON boolean passes; 0 or 1 are refused, not converted.
ReadError read_value(const json& value, bool& out) {
  if (!value.is_boolean()) return wrong_kind("a boolean", value);
  out = value.get<bool>();
  return std::nullopt;
}

ReadError read_value(const json& value, double& out) {
  if (!value.is_number()) return wrong_kind("a number", value);
  // Integer JSON numbers are accepted too and converted to double.
  const double number = value.get<double>();
  // Sizes and positions must be usable as such; NaN or infinity never are.
  if (!std::isfinite(number)) return "expected a finite number";
  out = number;
  return std::nullopt;
}

// A number is refused, not turned into text.
ReadError read_value(const json& value, std::string& out) {
  if (!value.is_string()) return wrong_kind("a string", value);
  out = value.get<std::string>();
  return std::nullopt;
}

// A whole number within [0, max].
template <typename Unsigned>
ReadError read_whole(const json& value, Unsigned& out) {
  // max is the target type's limit, 255 for uint8_t channels and bytes and 4294967295 for uint32_t
  // margins; uint8_t promotes to int in to_string, so the message reads "a whole number from 0 to
  // 255".
  constexpr auto max = std::numeric_limits<Unsigned>::max();
  const std::string range = "a whole number from 0 to " + std::to_string(max);
  // A float such as 1.0 fails here, since only integer-kinded JSON numbers pass.
  if (!value.is_number_integer()) return wrong_kind(range, value);
  // A non-negative whole number may be stored signed (as built in code) or unsigned (as parsed).
  if (!value.is_number_unsigned() && value.get<int64_t>() < 0) return "expected " + range;
  // After the sign test the value is non-negative, so reading it as uint64_t is exact; 300 for a
  // channel gets this far and then fails because 300 > 255.
  const auto number = value.get<uint64_t>();
  if (number > max) return "expected " + range;
  out = static_cast<Unsigned>(number);
  return std::nullopt;
}

// The reason given by Url::parse follows the fixed prefix; the string is parsed in place through
// get_ref, without a copy.
ReadError read_value(const json& value, Url& out) {
  if (!value.is_string()) return wrong_kind("an address string", value);
  auto parsed = Url::parse(value.get_ref<const std::string&>());
  if (auto* error = std::get_if<UrlError>(&parsed)) return "not an absolute address: " + error->reason;
  out = std::move(std::get<Url>(parsed));
  return std::nullopt;
}

// Classification and its message come wholly from read_page_address; only the variant is unpacked
// here.
ReadError read_value(const json& value, PageAddress& out) {
  auto read = read_page_address(value);
  if (auto* error = std::get_if<std::string>(&read)) return *error;
  out = std::move(std::get<PageAddress>(read));
  return std::nullopt;
}

// Unlike the exact-name readers, no string is refused here; only a value that is not a string
// fails.
ReadError read_value(const json& value, Theme& out) {
  if (!value.is_string()) return wrong_kind("a string", value);
  out = ascii_lower(value.get<std::string>()) == "dark" ? Theme::Dark : Theme::Light;
  return std::nullopt;
}

// The name is lowered once; an empty or unknown string falls through to Standard.
ReadError read_value(const json& value, TitleBarStyle& out) {
  if (!value.is_string()) return wrong_kind("a string", value);
  const std::string name = ascii_lower(value.get<std::string>());
  out = name == "transparent" ? TitleBarStyle::Transparent
        : name == "overlay"   ? TitleBarStyle::Overlay
                              : TitleBarStyle::Standard;
  return std::nullopt;
}

// Names of an enumeration read exactly; anything else is an unknown variant.
template <typename Enum, std::size_t N>
ReadError read_exact_name(const json& value, const std::array<std::pair<std::string_view, Enum>, N>& names, Enum& out) {
  // The list of expected names is built while searching, so it is complete only when nothing
  // matched; for the throttling names it reads "`disabled`, `suspend` or `throttle`". Matching is
  // case-sensitive, so "Default" is an unknown scroll-bar variant.
  if (!value.is_string()) return wrong_kind("a string", value);
  const auto& text = value.get_ref<const std::string&>();
  std::string expected;
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i].first == text) {
      out = names[i].second;
      return std::nullopt;
    }
    if (i > 0) expected += i + 1 == N ? " or " : ", ";
    expected += "`" + std::string(names[i].first) + "`";
  }
  return "unknown variant " + backquoted(text) + ", expected " + expected;
}

ReadError read_value(const json& value, ScrollBarStyle& out) {
  static constexpr std::array<std::pair<std::string_view, ScrollBarStyle>, 2> kNames{{
      {"default", ScrollBarStyle::Default},
      {"fluentOverlay", ScrollBarStyle::FluentOverlay},
  }};
  return read_exact_name(value, kNames, out);
}

ReadError read_value(const json& value, BackgroundThrottlingPolicy& out) {
  static constexpr std::array<std::pair<std::string_view, BackgroundThrottlingPolicy>, 3> kNames{{
      {"disabled", BackgroundThrottlingPolicy::Disabled},
      {"suspend", BackgroundThrottlingPolicy::Suspend},
      {"throttle", BackgroundThrottlingPolicy::Throttle},
  }};
  return read_exact_name(value, kNames, out);
}

// Checks that `object` has no members beyond `allowed`.
template <std::size_t N>
ReadError only_members(const json& object, const std::array<std::string_view, N>& allowed) {
  // Every key is tested against every allowed name, and the first stray key in the object's
  // iteration order is the one reported.
  for (const auto& item : object.items()) {
    bool known = false;
    for (auto name : allowed) known = known || item.key() == name;
    if (!known) return "unexpected member " + backquoted(item.key());
  }
  return std::nullopt;
}

// Reads a required member with `read`, naming the member in the error.
template <typename T, typename Read>
ReadError read_member(const json& object, const char* name, T& out, Read read) {
  // A null member counts as missing here. The error names the member, e.g. "member `width`:
  // expected a whole number from 0 to 4294967295", and RecordReader then adds the field prefix.
  auto found = object.find(name);
  if (found == object.end() || found->is_null()) return "missing member `" + std::string(name) + "`";
  if (auto error = read(*found, out)) return "member `" + std::string(name) + "`: " + *error;
  return std::nullopt;
}

// Stray members are checked before the required ones, so {"w": 1} reports "unexpected member `w`"
// rather than a missing width; the margin is assigned only after both sides read.
ReadError read_value(const json& value, OverflowRule& out) {
  if (value.is_boolean()) {
    out = value.get<bool>();
    return std::nullopt;
  }
  if (!value.is_object()) return wrong_kind("a boolean or an object with `width` and `height`", value);
  if (auto error = only_members(value, std::array<std::string_view, 2>{"width", "height"})) return error;
  OverflowMargin margin;
  // read_whole is a template, so a lambda is needed to pass it as a callable.
  auto whole = [](const json& v, uint32_t& o) { return read_whole(v, o); };
  if (auto error = read_member(value, "width", margin.width, whole)) return error;
  if (auto error = read_member(value, "height", margin.height, whole)) return error;
  out = margin;
  return std::nullopt;
}

ReadError read_value(const json& value, LogicalPosition& out) {
  if (!value.is_object()) return wrong_kind("an object with `x` and `y`", value);
  if (auto error = only_members(value, std::array<std::string_view, 2>{"x", "y"})) return error;
  LogicalPosition position;
  // The lambda picks the double overload of read_value, which keeps the finite-number rule for x
  // and y.
  auto number = [](const json& v, double& o) { return read_value(v, o); };
  if (auto error = read_member(value, "x", position.x, number)) return error;
  if (auto error = read_member(value, "y", position.y, number)) return error;
  out = position;
  return std::nullopt;
}

// Both letter cases are accepted; any other character gives no value, which the colour reader
// turns into its list of forms.
std::optional<uint8_t> hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

// channels starts with alpha 255, so three-channel forms leave it opaque.
ReadError read_value(const json& value, Color& out) {
  constexpr std::string_view kForms = "a colour: \"#rrggbb\", \"#rrggbbaa\", [r, g, b] or [r, g, b, a]";
  std::array<uint8_t, 4> channels{0, 0, 0, 255};
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // Length 7 gives three channels and length 9 gives four. The loop takes digit pairs from index
    // 1 while 1 + 2i is inside the text, so i runs 0..2 for "#rrggbb" and 0..3 for "#rrggbbaa".
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return "expected " + std::string(kForms);
    for (std::size_t i = 0; 1 + 2 * i < text.size(); ++i) {
      auto high = hex_digit(text[1 + 2 * i]);
      auto low = hex_digit(text[2 + 2 * i]);
      if (!high || !low) return "expected " + std::string(kForms);
      // E.g. "#ff8000" gives 15*16+15 = 255, then 8*16 = 128, then 0, with alpha left at 255.
      channels[i] = static_cast<uint8_t>(*high * 16 + *low);
    }
  } else if (value.is_array()) {
    // Each element must be a whole number from 0 to 255; [300, 0, 0] gives "channel 0: expected a
    // whole number from 0 to 255".
    if (value.size() != 3 && value.size() != 4) return "expected " + std::string(kForms);
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (auto error = read_whole(value[i], channels[i])) return "channel " + std::to_string(i) + ": " + *error;
    }
  } else {
    return wrong_kind(kForms, value);
  }
  out = Color{channels[0], channels[1], channels[2], channels[3]};
  return std::nullopt;
}

// The size check comes first, so a 15-element array fails before any byte is read; bytes go into a
// local copy and out changes only when all 16 read.
ReadError read_value(const json& value, DataStoreIdentifier& out) {
  if (!value.is_array()) return wrong_kind("an array of 16 bytes", value);
  if (value.size() != out.size()) return "expected exactly 16 bytes, found " + std::to_string(value.size());
  DataStoreIdentifier bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (auto error = read_whole(value[i], bytes[i])) return "byte " + std::to_string(i) + ": " + *error;
  }
  out = bytes;
  return std::nullopt;
}

// Declared ahead so that the WindowEffects reader, whose generic lambda reads optional members,
// can reach this template; argument-dependent lookup alone would not find it.
template <typename T>
ReadError read_value(const json& value, std::optional<T>& out);

// A null or absent effects list leaves an empty list, but a null element inside it fails as
// "expected a string, found null".
ReadError read_value(const json& value, WindowEffects& out) {
  if (!value.is_object()) return wrong_kind("an object", value);
  if (auto error = only_members(value, std::array<std::string_view, 4>{"effects", "state", "radius", "color"})) {
    return error;
  }
  WindowEffects effects;
  if (auto found = value.find("effects"); found != value.end() && !found->is_null()) {
    if (!found->is_array()) return "member `effects`: " + wrong_kind("an array of strings", *found);
    for (const auto& name : *found) {
      std::string text;
      if (auto error = read_value(name, text)) return "member `effects`: " + *error;
      effects.effects.push_back(std::move(text));
    }
  }
  // A member given as null reaches the optional reader, which resets it; an absent member is
  // skipped, so both keep the default.
  auto optional_member = [&value](const char* name, auto& member) -> ReadError {
    auto found = value.find(name);
    if (found == value.end()) return std::nullopt;
    if (auto error = read_value(*found, member)) return "member `" + std::string(name) + "`: " + *error;
    return std::nullopt;
  };
  if (auto error = optional_member("state", effects.state)) return error;
  if (auto error = optional_member("radius", effects.radius)) return error;
  if (auto error = optional_member("color", effects.color)) return error;
  out = std::move(effects);
  return std::nullopt;
}

// Null reads as absent.
template <typename T>
ReadError read_value(const json& value, std::optional<T>& out) {
  // Null gives an empty optional. Otherwise a T is read into a temporary and moved in only on
  // success, so out keeps its old value on error; for std::optional<Color> this delegates to the
  // colour reader.
  if (value.is_null()) {
    out.reset();
    return std::nullopt;
  }
  T read{};
  if (auto error = read_value(value, read)) return error;
  out = std::move(read);
  return std::nullopt;
}

using FieldReader = ReadError (*)(const json&, WindowSettings&);

// One instantiation per member pointer; the member's type picks the read_value overload, so every
// table row gets a plain function pointer of the same FieldReader type.
template <auto Member>
ReadError read_field(const json& value, WindowSettings& settings) {
  return read_value(value, settings.*Member);
}

// Up to two aliases per field; find_field and accepted_window_settings_keys skip empty slots.
struct FieldRow {
  std::string_view key;
  std::array<std::string_view, 2> aliases;  // unused slots are empty
  FieldReader read;
};

using W = WindowSettings;

// One row per field, in the record's order.
constexpr std::array<FieldRow, 63> kFields{{
    {"label", {}, read_field<&W::label>},
    {"create", {}, read_field<&W::create>},
    {"url", {}, read_field<&W::url>},
    {"userAgent", {"user-agent"}, read_field<&W::user_agent>},
    {"dragDropEnabled", {"drag-drop-enabled"}, read_field<&W::drag_drop_enabled>},
    {"center", {}, read_field<&W::center>},
    {"x", {}, read_field<&W::x>},
    {"y", {}, read_field<&W::y>},
    {"width", {}, read_field<&W::width>},
    {"height", {}, read_field<&W::height>},
    {"minWidth", {"min-width"}, read_field<&W::min_width>},
    {"minHeight", {"min-height"}, read_field<&W::min_height>},
    {"maxWidth", {"max-width"}, read_field<&W::max_width>},
    {"maxHeight", {"max-height"}, read_field<&W::max_height>},
    {"preventOverflow", {"prevent-overflow"}, read_field<&W::prevent_overflow>},
    {"resizable", {}, read_field<&W::resizable>},
    {"maximizable", {}, read_field<&W::maximizable>},
    {"minimizable", {}, read_field<&W::minimizable>},
    {"closable", {}, read_field<&W::closable>},
    {"title", {}, read_field<&W::title>},
    {"fullscreen", {}, read_field<&W::fullscreen>},
    {"focus", {}, read_field<&W::focus>},
    {"focusable", {}, read_field<&W::focusable>},
    {"transparent", {}, read_field<&W::transparent>},
    {"maximized", {}, read_field<&W::maximized>},
    {"visible", {}, read_field<&W::visible>},
    {"decorations", {}, read_field<&W::decorations>},
    {"alwaysOnBottom", {"always-on-bottom"}, read_field<&W::always_on_bottom>},
    {"alwaysOnTop", {"always-on-top"}, read_field<&W::always_on_top>},
    {"visibleOnAllWorkspaces", {"visible-on-all-workspaces"}, read_field<&W::visible_on_all_workspaces>},
    {"contentProtected", {"content-protected"}, read_field<&W::content_protected>},
    {"skipTaskbar", {"skip-taskbar"}, read_field<&W::skip_taskbar>},
    {"windowClassname", {}, read_field<&W::window_classname>},
    {"noRedirectionBitmap", {"no-redirection-bitmap"}, read_field<&W::no_redirection_bitmap>},
    {"theme", {}, read_field<&W::theme>},
    {"titleBarStyle", {"title-bar-style"}, read_field<&W::title_bar_style>},
    {"trafficLightPosition", {"traffic-light-position"}, read_field<&W::traffic_light_position>},
    {"hiddenTitle", {"hidden-title"}, read_field<&W::hidden_title>},
    {"acceptFirstMouse", {"accept-first-mouse"}, read_field<&W::accept_first_mouse>},
    {"tabbingIdentifier", {"tabbing-identifier"}, read_field<&W::tabbing_identifier>},
    {"additionalBrowserArgs", {"additional-browser-args"}, read_field<&W::additional_browser_args>},
    {"shadow", {}, read_field<&W::shadow>},
    {"windowEffects", {"window-effects"}, read_field<&W::window_effects>},
    {"incognito", {}, read_field<&W::incognito>},
    {"parent", {}, read_field<&W::parent>},
    {"proxyUrl", {"proxy-url"}, read_field<&W::proxy_url>},
    {"zoomHotkeysEnabled", {"zoom-hotkeys-enabled"}, read_field<&W::zoom_hotkeys_enabled>},
    {"browserExtensionsEnabled", {"browser-extensions-enabled"}, read_field<&W::browser_extensions_enabled>},
    {"useHttpsScheme", {"use-https-scheme"}, read_field<&W::use_https_scheme>},
    {"devtools", {}, read_field<&W::devtools>},
    {"backgroundColor", {"background-color"}, read_field<&W::background_color>},
    {"backgroundThrottling", {"background-throttling"}, read_field<&W::background_throttling>},
    {"javascriptDisabled", {"javascript-disabled"}, read_field<&W::javascript_disabled>},
    {"allowLinkPreview", {"allow-link-preview"}, read_field<&W::allow_link_preview>},
    {"disableInputAccessoryView",
     {"disable-input-accessory-view", "disable_input_accessory_view"},
     read_field<&W::disable_input_accessory_view>},
    {"dataDirectory", {"data-directory"}, read_field<&W::data_directory>},
    {"dataStoreIdentifier", {"data-store-identifier"}, read_field<&W::data_store_identifier>},
    {"scrollBarStyle", {"scroll-bar-style"}, read_field<&W::scroll_bar_style>},
    {"limitNavigationsToAppBoundDomains",
     {"limit-navigations-to-app-bound-domains"},
     read_field<&W::limit_navigations_to_app_bound_domains>},
    {"activityName", {"activity-name"}, read_field<&W::activity_name>},
    {"createdByActivityName", {"created-by-activity-name"}, read_field<&W::created_by_activity_name>},
    {"requestedBySceneIdentifier", {"requested-by-scene-identifier"}, read_field<&W::requested_by_scene_identifier>},
    {"generalAutofillEnabled", {"general-autofill-enabled"}, read_field<&W::general_autofill_enabled>},
}};

// A linear, case-sensitive search over keys and aliases. A key and its alias give the same index,
// so they share one seen flag. The empty-alias test keeps an empty key from matching an unfilled
// slot.
std::optional<std::size_t> find_field(std::string_view key) {
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (kFields[i].key == key) return i;
    for (auto alias : kFields[i].aliases) {
      if (!alias.empty() && alias == key) return i;
    }
  }
  return std::nullopt;
}

// Only the offending key is cut to the quote limit; the list of expected spellings is always given
// in full.
std::string unknown_field_message(std::string_view key) {
  std::string message = "unknown field " + backquoted(key) + ", expected ";
  bool first = true;
  for (auto spelling : accepted_window_settings_keys()) {
    if (!first) message += ", ";
    first = false;
    message += "`" + std::string(spelling) + "`";
  }
  return message;
}

}  // namespace

// Rows are walked in table order with each camelCase key before its aliases; the unknown-field
// message lists spellings in the same order.
std::vector<std::string_view> accepted_window_settings_keys() {
  std::vector<std::string_view> keys;
  for (const auto& row : kFields) {
    keys.push_back(row.key);
    for (auto alias : row.aliases) {
      if (!alias.empty()) keys.push_back(alias);
    }
  }
  return keys;
}

namespace {

// The reading of one document's top-level members, fed one key and one value
// at a time; the first error ends it.
class RecordReader {
 public:
  // A key of the document; after it comes its value.
  std::optional<WindowSettingsError> key(std::string_view key) {
    // The seen flag is set as soon as the key is accepted, before its value is read. field_ then
    // names the row that the next value() call reads.
    const auto index = find_field(key);
    if (!index) return WindowSettingsError{unknown_field_message(key)};
    // The message names the camelCase key even when an alias was written, e.g. "min-width" after
    // "minWidth" reports "duplicate field `minWidth`".
    if (seen_[*index]) return WindowSettingsError{"duplicate field `" + std::string(kFields[*index].key) + "`"};
    seen_[*index] = true;
    field_ = *index;
    return std::nullopt;
  }

  std::optional<WindowSettingsError> value(const json& value) {
    const FieldRow& row = kFields[field_];
    // Null is a missing key: the field keeps its default.
    if (value.is_null()) return std::nullopt;
    // The row's reader writes straight into settings_; its detail is prefixed with the camelCase
    // key.
    if (auto error = row.read(value, settings_)) {
      return WindowSettingsError{"invalid value for `" + std::string(row.key) + "`: " + *error};
    }
    return std::nullopt;
  }

  // The field whose value is being read.
  std::string_view field_key() const { return kFields[field_].key; }

  // Moves the record out, so the reader is done after this call.
  WindowSettings take() { return std::move(settings_); }

 private:
  WindowSettings settings_;
  // One flag per table row, so duplicate detection covers aliases too.
  std::array<bool, kFields.size()> seen_{};
  // Row of the last accepted key; it is meaningful only after a key() call.
  std::size_t field_ = 0;
};

// E.g. a document [1, 2] gives "... found array".
WindowSettingsError not_a_key_value_document(const json& document) {
  return {"invalid type: expected a key-value document, found " + std::string(document.type_name())};
}

// Thrown by the parse callback to stop at the first error.
struct StopReading {
  // Carries the first error out of the parser's callback.
  WindowSettingsError error;
};

}  // namespace

// Each member goes through key() and then value(), as the text reader does from parse events, so
// both paths share every rule except the check for nested duplicate members.
std::variant<WindowSettings, WindowSettingsError> read_window_settings(const nlohmann::json& document) {
  if (!document.is_object()) return not_a_key_value_document(document);
  RecordReader reader;
  for (const auto& item : document.items()) {
    if (auto error = reader.key(item.key())) return *error;
    if (auto error = reader.value(item.value())) return *error;
  }
  return reader.take();
}

std::variant<WindowSettings, WindowSettingsError> read_window_settings(std::string_view text) {
  using Event = json::parse_event_t;
  RecordReader reader;
  // Stays false unless the top-level value is an object.
  bool top_is_object = false;
  // Member names of the objects open inside a field's value, innermost last.
  std::vector<std::set<std::string>> open_members;
  // The parser calls this as it reads, so keys and values are met in document order.
  auto watch = [&](int depth, Event event, const json& parsed) {
    // Throwing is the only way out of the parser's callback, so the first error ends the parse.
    const auto stop = [](std::optional<WindowSettingsError> error) {
      if (error) throw StopReading{std::move(*error)};
    };
    // Until a top-level object opens, every event is ignored; a top-level array or scalar is
    // parsed whole and then refused by the kind check after the parse.
    if (event == Event::object_start && depth == 0) top_is_object = true;
    // Anything else is refused as a whole once parsed.
    if (!top_is_object) return;
    switch (event) {
      case Event::object_start:
        // Each object inside a field's value, at any depth and also inside arrays, gets its own
        // set of member names, popped when the object closes.
        if (depth >= 1) open_members.emplace_back();
        break;
      case Event::object_end:
        if (depth >= 1) open_members.pop_back();
        // A top-level object closes at depth 0 and is not read as a field; at depth 1 a field's
        // object value is complete only now, so it is read here.
        if (depth == 1) stop(reader.value(parsed));
        break;
      // A depth-1 key names a field. A deeper key is checked against its object's set:
      // {"windowEffects": {"state": "a", "state": "b"}} gives "invalid value for `windowEffects`:
      // duplicate member `state`".
      case Event::key:
        if (depth == 1) {
          stop(reader.key(parsed.get_ref<const std::string&>()));
        } else if (!open_members.back().insert(parsed.get_ref<const std::string&>()).second) {
          // The parsed value would keep only the last; such a member means nothing sure.
          stop(WindowSettingsError{"invalid value for `" + std::string(reader.field_key()) + "`: duplicate member " +
                                   backquoted(parsed.get_ref<const std::string&>())});
        }
        break;
      // Scalars and finished arrays at depth 1 are field values, read as soon as they complete. So
      // in {"width": true, "foo": 1} the width error is reported before the unknown key is
      // reached.
      case Event::value:
      case Event::array_end:
        if (depth == 1) stop(reader.value(parsed));
        break;
      // Arrays hold no keys, so their start needs no name set.
      case Event::array_start:
        break;
    }
  };
  json document;
  try {
    // The callback may throw StopReading, so it is caught here alongside the parser's own errors.
    document = parse_json_watched(text, watch);
  } catch (const StopReading& stopped) {
    // Returns the first fault in document order.
    return stopped.error;
  } catch (const json::exception& error) {
    // The parser's text quotes the token it stopped at, which may be long.
    return WindowSettingsError{"invalid document: " + cut_text(error.what(), 4 * kQuotedTextLimit)};
  }
  // Reached when the top-level value is not an object, since the callback read nothing then.
  if (!document.is_object()) return not_a_key_value_document(document);
  // Every member passed the checks during the parse, so the filled record is returned.
  return reader.take();
}

}  // namespace ozc
