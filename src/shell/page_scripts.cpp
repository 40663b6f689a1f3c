/*
 * Builds what a window's web view is made with: the document-start scripts and the page address.
 * `fill_script` turns each embedded script into text by filling the page names, then its
 * "__TEMPLATE_key__" placeholders with values already written as script literals.
 * `combined_initialisation_script` joins five parts into one function scope, and
 * `webview_page_scripts` lists every script in injection order. `prepare_webview_page` resolves
 * the address first and builds scripts only when that succeeds. The mouse helpers turn an extra
 * button press into a script that re-dispatches it in the page.
 */
#include "shell/page_scripts.h"

#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "bridge/page_names.h"
#include "bridge/page_script_text.h"
#include "definition/page_address.h"
#include "definition/window_settings.h"
#include "embedded/embedded_text.h"

namespace ozc {

namespace {

// Scheme of custom-scheme addresses on platforms that lack custom schemes.
constexpr std::string_view kSchemeWord = "http";
// The path plug-in describes the platform the shell runs on.
constexpr std::string_view kPathSeparator = "/";
constexpr std::string_view kPathDelimiter = ":";
// Calls go straight from the page object's `ipc` to the bridge.
constexpr std::string_view kPattern = R"({"pattern":"brownfield"})";
// Written in place of prototype freezing when the application leaves it off.
constexpr std::string_view kEmptyStatement = ";";

// A placeholder is this prefix, a key, then the first "__" after the prefix, so a key can never
// contain "__".
constexpr std::string_view kTemplatePrefix = "__TEMPLATE_";
constexpr std::string_view kPlaceholderEnd = "__";

using TemplateValues = std::map<std::string, std::string, std::less<>>;

// Gives a JSON string literal, quotes included, to splice into script text; invalid UTF-8 is
// replaced instead of throwing, and non-ASCII is kept as is.
std::string json_text(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Fills the page names, then every "__TEMPLATE_x__" in one left-to-right pass,
// so a value is never searched for placeholders itself.
std::string fill_script(std::string_view source, const TemplateValues& values = {}) {
  const std::string named = fill_page_names(source);
  std::string out;
  out.reserve(named.size());
  std::size_t position = 0;
  while (true) {
    const std::size_t start = named.find(kTemplatePrefix, position);
    // With no further prefix, or a prefix without a closing "__", the loop stops and the rest is
    // copied verbatim below.
    if (start == std::string::npos) break;
    const std::size_t end = named.find(kPlaceholderEnd, start + kTemplatePrefix.size());
    if (end == std::string::npos) break;
    const std::string_view key =
        std::string_view(named).substr(start + kTemplatePrefix.size(), end - start - kTemplatePrefix.size());
    // Example: "a__TEMPLATE_x__b" with x = "1" gives "a1b"; with no entry for x the placeholder
    // stays as written.
    const auto value = values.find(key);
    const std::size_t after = end + kPlaceholderEnd.size();
    out.append(named, position, start - position);
    if (value != values.end()) {
      out += value->second;
    } else {
      out.append(named, start, after - start);
    }
    // Scanning resumes after the placeholder in the source, so an inserted value is never searched
    // again.
    position = after;
  }
  out.append(named, position, std::string::npos);
  return out;
}

}  // namespace

// Traced: 8 gives 3, 9 gives 4, and 1 or 10 give nothing.
std::optional<int> page_button_of_x11_button(unsigned x11_button) {
  // X11 numbers the back and forward buttons 8 and 9; a browser calls them 3 and 4.
  if (x11_button == 8) return 3;
  if (x11_button == 9) return 4;
  return std::nullopt;
}

// Example: primary and back held gives 1 | 8 = 9.
int page_buttons(const HeldButtons& held) {
  return (held.primary ? 1 : 0) | (held.secondary ? 2 : 0) | (held.auxiliary ? 4 : 0) | (held.back ? 8 : 0) |
         (held.forward ? 16 : 0);
}

std::string other_mouse_button_script(const OtherMouseButtonEvent& event) {
  const auto number = [](double value) {
    // NaN or infinity would dump as JSON null, so 0 is written instead.
    return std::isfinite(value) ? nlohmann::json(value).dump() : std::string("0");
  };
  const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
  // Only the event type is a string literal; the integers are written bare and the flags as true
  // or false.
  return fill_script(embedded::page_other_mouse_button_js, {{"type", json_text(event.press ? "mousedown" : "mouseup")},
                                                            {"button", std::to_string(event.button)},
                                                            {"detail", std::to_string(event.click_count)},
                                                            {"buttons", std::to_string(event.buttons)},
                                                            {"client_x", number(event.client_x)},
                                                            {"client_y", number(event.client_y)},
                                                            {"screen_x", number(event.screen_x)},
                                                            {"screen_y", number(event.screen_y)},
                                                            {"ctrl_key", flag(event.ctrl)},
                                                            {"meta_key", flag(event.meta)},
                                                            {"shift_key", flag(event.shift)},
                                                            {"alt_key", flag(event.alt)}});
}

// Declarations with var or function inside the script stay local to this scope instead of landing
// on the page's global object.
std::string wrap_plugin_script(std::string_view script) {
  std::string wrapped = "(function () { ";
  wrapped += script;
  wrapped += " })();";
  return wrapped;
}

std::string combined_initialisation_script(bool freeze_prototype) {
  // Prototype freezing comes first, before any other part runs; when it is off, ";" takes its
  // place.
  const std::string parts[] = {
      freeze_prototype ? fill_script(embedded::page_freeze_prototype_js) : std::string(kEmptyStatement),
      fill_script(embedded::page_pattern_js, {{"pattern", std::string(kPattern)}}),
      fill_script(embedded::page_ipc_js),
      fill_script(embedded::page_core_js,
                  {{"os_name", json_text(page_names::kOsName)}, {"scheme_word", json_text(kSchemeWord)}}),
      fill_script(embedded::page_event_init_js),
  };
  // A newline after each part keeps a part's last line from running into the next.
  std::string combined = "(function () {\n";
  for (const std::string& part : parts) {
    combined += part;
    combined += '\n';
  }
  combined += "})();\n";
  return combined;
}

std::vector<PageScript> webview_page_scripts(const PageScriptInputs& inputs, const WindowSettings& settings) {
  // Labels are JSON-encoded so any characters in them reach the script as string literals.
  const TemplateValues labels = {{"window_label", json_text(inputs.window_label)},
                                 {"webview_label", json_text(settings.label)}};
  const TemplateValues path = {{"path_separator", json_text(kPathSeparator)},
                               {"path_delimiter", json_text(kPathDelimiter)}};
  return {
      {fill_script(embedded::page_message_channel_js)},
      {fill_script(embedded::page_marker_js)},
      {std::string(inputs.bridge_script)},
      {fill_script(embedded::page_metadata_js, labels)},
      {combined_initialisation_script(inputs.freeze_prototype)},
      {wrap_plugin_script(fill_script(embedded::page_plugin_path_js, path))},
      {wrap_plugin_script(fill_script(embedded::page_plugin_event_js))},
      {wrap_plugin_script(fill_script(embedded::page_plugin_window_js))},
      {wrap_plugin_script(fill_script(embedded::page_plugin_webview_js))},
  };
}

std::variant<WebviewPage, UrlError> prepare_webview_page(const PageScriptInputs& inputs, const WindowSettings& settings,
                                                         const Url& page_base) {
  auto address = resolve_page_address(settings.url, page_base);
  // A failed address is returned before any script is built.
  if (auto* error = std::get_if<UrlError>(&address)) return std::move(*error);
  return WebviewPage{std::get<Url>(std::move(address)), webview_page_scripts(inputs, settings)};
}

}  // namespace ozc
