/*
 * Answers the web view's policy questions: whether a navigation, response, new window, download or
 * print goes ahead, what to show when a main-frame load fails, and which context-menu entries
 * stay. Navigations pass the view's own rule and then each plugin hook in turn. New windows,
 * downloads and prints are always cancelled.
 */
#include "shell/navigation_policy.h"

#include <algorithm>
#include <array>

#include "bridge/header_values.h"
#include "support/ascii.h"

namespace ozc {

namespace {

// What the engine loads without the shell's help, the pages of its PDF viewer
// included. (A javascript: address runs in the page and is never loaded.)
constexpr std::array<std::string_view, 7> kEngineSchemes{
    "about", "blob", "data", "file", "http", "https", "webkit-pdfjs-viewer"};

}  // namespace

// A view that was never registered allows every target. Otherwise the view's rule runs before the
// plugin hooks, and the first refusal ends the check.
bool check_navigation(const Url& target, const NavigationRules& rules) {
  if (!rules.webview_registered) return true;
  if (rules.webview_rule && !(*rules.webview_rule)(target)) return false;
  for (const NavigationRule& hook : rules.plugin_hooks) {
    if (!hook(target)) return false;
  }
  return true;
}

// Downloads are cancelled before any parsing. A target Url cannot parse is allowed without
// consulting the rules.
PolicyAnswer decide_navigation_policy(const NavigationRequest& request, const NavigationRules& rules) {
  if (request.is_download) return PolicyAnswer::Cancel;
  const std::optional<Url> target = Url::parse_opt(request.target);
  if (!target) return PolicyAnswer::Allow;
  return check_navigation(*target, rules) ? PolicyAnswer::Allow : PolicyAnswer::Cancel;
}

// Cancels a response whose type the engine cannot show, or one whose Content-Disposition marks it
// as an attachment.
PolicyAnswer decide_response_policy(const NavigationResponse& response) {
  if (!response.engine_can_show_type) return PolicyAnswer::Cancel;
  if (response.content_disposition && is_attachment(*response.content_disposition)) return PolicyAnswer::Cancel;
  return PolicyAnswer::Allow;
}

// Reads the type before the first ";", trimmed. An empty type, or one with non-token characters,
// is not an attachment. Any other type except "inline", in any case, is: "attachment; filename=a"
// is, "INLINE" is not.
bool is_attachment(std::string_view content_disposition) {
  const std::string_view type = trim_optional_whitespace(content_disposition.substr(0, content_disposition.find(';')));
  if (type.empty() || !std::ranges::all_of(type, is_token_char)) return false;
  return !equals_ignoring_ascii_case(type, "inline");
}

bool webview_loads_scheme(std::string_view scheme, const std::vector<std::string>& registered_schemes) {
  return std::ranges::find(kEngineSchemes, scheme) != kEngineSchemes.end() ||
         std::ranges::find(registered_schemes, scheme) != registered_schemes.end();
}

// A parsed address whose scheme the view neither loads itself nor has registered keeps the current
// page. A failure on a scheme the view does load, or on an unparseable address, shows the engine's
// error page.
LoadFailureAnswer decide_main_frame_load_failure(std::string_view failing_address,
                                                 const std::vector<std::string>& registered_schemes) {
  const std::optional<Url> address = Url::parse_opt(failing_address);
  if (address && !webview_loads_scheme(address->scheme(), registered_schemes)) return LoadFailureAnswer::KeepPage;
  return LoadFailureAnswer::EngineErrorPage;
}

PolicyAnswer decide_new_window() { return PolicyAnswer::Cancel; }

PolicyAnswer decide_download() { return PolicyAnswer::Cancel; }

PolicyAnswer decide_print() { return PolicyAnswer::Cancel; }

// Keeps only entries of kind Other. Every named kind is dropped.
bool keep_context_menu_entry(ContextMenuEntry entry) { return entry == ContextMenuEntry::Other; }

}  // namespace ozc
