#include "shell/navigation_policy.h"

namespace ozc {

bool check_navigation(const Url& target, const NavigationRules& rules) {
  if (!rules.webview_registered) return true;
  if (rules.webview_rule && !(*rules.webview_rule)(target)) return false;
  for (const NavigationRule& hook : rules.plugin_hooks) {
    if (!hook(target)) return false;
  }
  return true;
}

PolicyAnswer decide_navigation_policy(const NavigationRequest& request, const NavigationRules& rules) {
  if (request.is_download) return PolicyAnswer::Cancel;
  const std::optional<Url> target = Url::parse_opt(request.target);
  if (!target) return PolicyAnswer::Allow;
  return check_navigation(*target, rules) ? PolicyAnswer::Allow : PolicyAnswer::Cancel;
}

PolicyAnswer decide_response_policy(bool engine_can_show_type) {
  return engine_can_show_type ? PolicyAnswer::Allow : PolicyAnswer::Cancel;
}

PolicyAnswer decide_new_window() { return PolicyAnswer::Cancel; }

PolicyAnswer decide_download() { return PolicyAnswer::Cancel; }

PolicyAnswer decide_print() { return PolicyAnswer::Cancel; }

bool keep_context_menu_entry(ContextMenuEntry entry) { return entry == ContextMenuEntry::Other; }

}  // namespace ozc
