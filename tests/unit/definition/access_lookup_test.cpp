/*
 * Checks look_up_access against authorities built by hand. A call is refused when no rule grants
 * it. An allowed rule grants only to callers of its own origin kind whose window or web-view label
 * matches one of its patterns, and a denial that matches by origin alone wins over any grant. The
 * lookup also passes the authority's application_command_check flag through, and copies of a rule
 * share one compiled origin pattern.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition/access_authority.h"
#include "definition/access_lookup.h"
#include "support/url.h"

namespace ozc {
namespace {

constexpr std::string_view set_title = "plugin:window|set_title";

// A pattern that does not compile fails the test here, before std::get.
AccessRuleOrigin remote_origin(std::string_view pattern) {
  auto made = AccessRuleOrigin::remote(pattern);
  EXPECT_TRUE(std::holds_alternative<AccessRuleOrigin>(made)) << pattern;
  return std::get<AccessRuleOrigin>(std::move(made));
}

// Window patterns come before web-view patterns, and the first member is std::nullopt in every
// rule made here.
AccessRule rule(AccessRuleOrigin origin, std::vector<std::string> windows, std::vector<std::string> webviews = {}) {
  return AccessRule{std::nullopt, std::move(windows), std::move(webviews), std::move(origin)};
}

// The address is parsed and dereferenced unchecked, so only well-formed addresses are passed.
CallOrigin remote_call(std::string_view address) { return CallOrigin::remote(*Url::parse_opt(address)); }

// By default the web view and window are "main" and the command is set_title.
bool allowed(const AccessAuthority& authority, const CallOrigin& origin, std::string_view webview = "main",
             std::string_view window = "main", std::string_view command = set_title) {
  return look_up_access(authority, command, origin, webview, window).has_access;
}

TEST(AccessLookup, EmptyTablesRefuseEverything) {
  // Built with no rules, the authority refuses every command, the empty one too, to local and
  // remote callers alike, and reports the application flag as false.
  const AccessAuthority authority = build_access_authority();
  for (std::string_view command : {"plugin:window|set_title", "plugin:webview|print", "greet", ""}) {
    const AccessLookup local = look_up_access(authority, command, CallOrigin::local(), "main", "main");
    EXPECT_FALSE(local.has_access) << command;
    EXPECT_FALSE(local.application_command_check);
    EXPECT_FALSE(allowed(authority, remote_call("https://console.example.com/"), "main", "main", command));
  }
}

TEST(AccessLookup, OriginsMatchOnlyTheirOwnKind) {
  AccessAuthority local_grant;
  local_grant.allowed_commands[std::string(set_title)].push_back(rule(AccessRuleOrigin::local(), {"*"}));
  EXPECT_TRUE(allowed(local_grant, CallOrigin::local()));
  EXPECT_FALSE(allowed(local_grant, remote_call("https://console.example.com/")));

  AccessAuthority remote_grant;
  remote_grant.allowed_commands[std::string(set_title)].push_back(
      rule(remote_origin("https://*.example.com/*"), {"*"}));
  EXPECT_FALSE(allowed(remote_grant, CallOrigin::local()));
  EXPECT_TRUE(allowed(remote_grant, remote_call("https://console.example.com/admin")));
  EXPECT_FALSE(allowed(remote_grant, remote_call("https://console.example.org/admin")));
  // The remote pattern is matched against the whole address, scheme included, so the http and .org
  // addresses both fail.
  EXPECT_FALSE(allowed(remote_grant, remote_call("http://console.example.com/admin")));
}

TEST(AccessLookup, WindowOrWebViewLabelMustMatch) {
  AccessAuthority authority;
  auto& rules = authority.allowed_commands[std::string(set_title)];
  rules.push_back(rule(AccessRuleOrigin::local(), {"main"}));
  // This rule has no window patterns, only a web-view one. "panel-?" takes exactly one character,
  // so panel-12 fails.
  rules.push_back(rule(AccessRuleOrigin::local(), {}, {"panel-?"}));

  struct Case {
    std::string webview;
    std::string window;
    bool has_access;
  };
  const std::vector<Case> cases{
      {"main", "main", true},      // window pattern
      {"other", "main", true},     // window pattern alone suffices
      {"panel-1", "other", true},  // web-view pattern alone suffices
      {"panel-12", "other", false}, {"main", "settings", false}, {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(allowed(authority, CallOrigin::local(), c.webview, c.window), c.has_access)
        << c.webview << " / " << c.window;
  }
  // Other commands are not covered by these rules.
  EXPECT_FALSE(allowed(authority, CallOrigin::local(), "main", "main", "plugin:window|close"));
  // Commands are matched as whole names, so a trailing | makes a different command.
  EXPECT_FALSE(allowed(authority, CallOrigin::local(), "main", "main", "plugin:window|set_title|"));
}

TEST(AccessLookup, DeniedTableWinsRegardlessOfLabels) {
  AccessAuthority authority;
  authority.allowed_commands[std::string(set_title)].push_back(rule(AccessRuleOrigin::local(), {"*"}));
  authority.allowed_commands[std::string(set_title)].push_back(
      rule(remote_origin("https://console.example.com/*"), {"*"}));
  // The denial names a window that is not the caller's: labels are not consulted.
  authority.denied_commands[std::string(set_title)].push_back(
      rule(remote_origin("https://console.example.com/*"), {"nowhere"}));

  EXPECT_FALSE(allowed(authority, remote_call("https://console.example.com/")));
  // A denial for remote callers leaves local callers to the allowed table.
  EXPECT_TRUE(allowed(authority, CallOrigin::local()));

  authority.denied_commands[std::string(set_title)].push_back(rule(AccessRuleOrigin::local(), {}));
  // A local denial with no labels at all also blocks local callers.
  EXPECT_FALSE(allowed(authority, CallOrigin::local()));
}

TEST(AccessLookup, ReportsTheApplicationCommandFlag) {
  AccessAuthority authority;
  authority.application_command_check = true;
  EXPECT_TRUE(look_up_access(authority, "greet", CallOrigin::local(), "main", "main").application_command_check);
}

TEST(AccessLookup, RuleCopiesShareTheCompiledPattern) {
  const AccessRule original = rule(remote_origin("https://console.example.com/*"), {"*"});
  const AccessRule copy = original;
  // A copy points at the same compiled pattern object rather than compiling its own, and keeps the
  // pattern's text.
  EXPECT_EQ(copy.origin.remote_pattern.get(), original.origin.remote_pattern.get());
  EXPECT_EQ(copy.origin.remote_pattern->text(), "https://console.example.com/*");
  // A pattern with a regular-expression group is refused with UrlPatternError.
  EXPECT_TRUE(std::holds_alternative<UrlPatternError>(AccessRuleOrigin::remote("https://console.example.com/(.*)")));
}

}  // namespace
}  // namespace ozc
