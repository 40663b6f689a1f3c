/*
 * Decides whether one page call may run a command, using the authority's denied and allowed tables
 * for that command. look_up_access takes the authority's lock and hands off to
 * look_up_access_locked. That function first refuses the call when any denied rule's origin
 * matches. Otherwise it grants access when an allowed rule matches the origin and also a web-view
 * or window label glob. The application_command_check flag is copied into the result in every
 * case.
 */
#include "definition/access_lookup.h"

#include <algorithm>
#include <mutex>

#include "definition/glob_match.h"

namespace ozc {
namespace {

// An empty pattern list matches nothing, so a rule with no patterns of a kind never grants through
// that kind.
bool any_glob_matches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [label](const std::string& pattern) { return glob_match(pattern, label); });
}

// Null when the command has no entry, so that table is skipped entirely.
const std::vector<AccessRule>* rules_of(const AccessTable& table, std::string_view command) {
  const auto found = table.find(command);
  return found == table.end() ? nullptr : &found->second;
}

}  // namespace

bool rule_origin_matches(const AccessRuleOrigin& rule_origin, const CallOrigin& origin) {
  // A local call matches only a local rule, and a remote call never matches a local rule.
  if (rule_origin.is_local() || origin.is_local()) {
    return rule_origin.is_local() && origin.is_local();
  }
  // Both sides are remote here, so the pattern and the address are both present.
  return rule_origin.remote_pattern->matches(*origin.remote_address);
}

AccessLookup look_up_access_locked(const AccessAuthority& authority, std::string_view command, const CallOrigin& origin,
                                   std::string_view webview_label, std::string_view window_label) {
  // has_access starts false, so an unlisted command or a refusal yields no access.
  AccessLookup lookup;
  lookup.application_command_check = authority.application_command_check;

  if (const auto* denied = rules_of(authority.denied_commands, command)) {
    const bool refused = std::any_of(denied->begin(), denied->end(),
                                     [&](const AccessRule& rule) { return rule_origin_matches(rule.origin, origin); });
    if (refused) return lookup;
  }
  if (const auto* allowed = rules_of(authority.allowed_commands, command)) {
    // Example: an allowed rule with window pattern "main" grants a call from window "main" when
    // its origin matches, whatever the web-view label.
    lookup.has_access = std::any_of(allowed->begin(), allowed->end(), [&](const AccessRule& rule) {
      return rule_origin_matches(rule.origin, origin) && (any_glob_matches(rule.webview_patterns, webview_label) ||
                                                          any_glob_matches(rule.window_patterns, window_label));
    });
  }
  return lookup;
}

AccessLookup look_up_access(const AccessAuthority& authority, std::string_view command, const CallOrigin& origin,
                            std::string_view webview_label, std::string_view window_label) {
  std::lock_guard guard(authority.lock);
  return look_up_access_locked(authority, command, origin, webview_label, window_label);
}

}  // namespace ozc
