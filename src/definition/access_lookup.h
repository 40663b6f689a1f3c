#pragma once
// The access decision for one page call, read from the grant tables.

#include <optional>
#include <string_view>
#include <utility>

#include "definition/access_authority.h"
#include "support/url.h"

namespace ozc {

// Where a call comes from: a local page, or a remote page at an address.
struct CallOrigin {
  std::optional<Url> remote_address;  // absent for a local call

  static CallOrigin local() { return {}; }
  static CallOrigin remote(Url address) { return CallOrigin{std::move(address)}; }
  bool is_local() const { return !remote_address.has_value(); }
};

struct AccessLookup {
  bool has_access = false;
  bool application_command_check = false;  // the authority's flag, read under the same lock
};

// Denied table first (a rule with a matching origin refuses, labels aside),
// then the allowed table (matching origin and a matching web-view or window
// label). Takes the authority's lock.
AccessLookup look_up_access(const AccessAuthority& authority, std::string_view command, const CallOrigin& origin,
                            std::string_view webview_label, std::string_view window_label);

// The same decision for a caller that already holds the authority's lock.
AccessLookup look_up_access_locked(const AccessAuthority& authority, std::string_view command, const CallOrigin& origin,
                                   std::string_view webview_label, std::string_view window_label);

bool rule_origin_matches(const AccessRuleOrigin& rule_origin, const CallOrigin& origin);

}  // namespace ozc
