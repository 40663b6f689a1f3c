// The gate: origin class, invoke key, access lookup and dispatch.

#include "bridge/ipc_gate.h"

#include <gtest/gtest.h>

#include "bridge/page_names.h"
#include "unit/bridge/gate_fixture.h"

namespace ozc {
namespace {

using testing::error_text;
using testing::GateFixture;
using testing::kConsoleOrigin;
using testing::kForeignOrigin;
using testing::kTestKey;

// Builds a call that passes the key check: the fixture's key, callback 1, error 2 and an empty
// JSON object body, from the given origin or the console by default.
PageCall call_of(std::string command, std::string_view origin = kConsoleOrigin) {
  PageCall call;
  call.command = std::move(command);
  call.callback = 1;
  call.error = 2;
  call.origin = *Url::parse_opt(origin);
  call.body = nlohmann::json::object();
  call.invoke_key = std::string(kTestKey);
  return call;
}

// The pattern * matches every web-view label, so only the rule's origin decides whether a call
// from the window main matches.
AccessRule rule_for_every_label(AccessRuleOrigin origin) {
  AccessRule rule;
  rule.webview_patterns = {"*"};
  rule.origin = std::move(origin);
  return rule;
}

TEST(CallOriginTest, ConsoleOriginAndAppAssetSchemeAreLocal) {
  GateFixture fixture;
  fixture.gate.app_url_schemes = {"custom"};
  const std::vector<std::pair<std::string, bool>> cases = {
      {"http://127.0.0.1:47831", true},
      {"http://127.0.0.1:47831/some/page?q#f", true},
      {"http://127.0.0.1:47832", false},   // another port
      {"https://127.0.0.1:47831", false},  // another scheme
      {"http://localhost:47831", false},   // another host
      {"ozc://localhost", true},
      {"ozc://localhost:99/x", true},  // the app-asset test reads scheme and host only
      {"ozc://other", false},
      {"ozc:localhost", false},     // no host at all
      {"custom://anything", true},  // a scheme the application registered
      {"ipc://localhost", false},
  };
  // Path, query and fragment on the console address still count as local, while any change of
  // scheme, host or port does not.
  for (const auto& [origin, local] : cases) {
    SCOPED_TRACE(origin);
    EXPECT_EQ(classify_call_origin(fixture.gate, *Url::parse_opt(origin)).is_local(), local);
  }

  // A default port counts as no port on either side.
  fixture.gate.page_base_address = *Url::parse_opt("https://console.ostrel.example/");
  // With an https base, an explicit :443 equals the omitted default, but 8443, or http with no
  // port, does not.
  EXPECT_TRUE(classify_call_origin(fixture.gate, *Url::parse_opt("https://console.ostrel.example:443")).is_local());
  EXPECT_FALSE(classify_call_origin(fixture.gate, *Url::parse_opt("https://console.ostrel.example:8443")).is_local());
  EXPECT_FALSE(classify_call_origin(fixture.gate, *Url::parse_opt("http://console.ostrel.example")).is_local());
}

TEST(InvokeKeyTest, KeysCompareByteForByteWithTheirLength) {
  EXPECT_TRUE(invoke_keys_equal(kTestKey, std::string(kTestKey)));
  // Length counts: a 19-character prefix, a trailing NUL or an empty string all fail, while two
  // empty keys still compare equal.
  EXPECT_FALSE(invoke_keys_equal(kTestKey, kTestKey.substr(0, 19)));
  EXPECT_FALSE(invoke_keys_equal(kTestKey, std::string(kTestKey) + '\0'));
  EXPECT_FALSE(invoke_keys_equal(kTestKey, ""));
  std::string last_differs(kTestKey);
  last_differs.back() = 'X';
  EXPECT_FALSE(invoke_keys_equal(kTestKey, last_differs));
  EXPECT_TRUE(invoke_keys_equal("", ""));
}

TEST(PluginCommandTest, NamesSplitAtTheFirstBar) {
  struct Case {
    std::string name;
    std::optional<std::pair<std::string, std::string>> split;
  };
  // Only the exact lower-case prefix plugin: counts. The plugin name runs to the first bar and the
  // command to the next bar or the end, so a|b|c gives a and b, and no bar gives an empty command.
  const std::vector<Case> cases = {
      {"plugin:webview|print", std::pair{"webview", "print"}},
      {"plugin:window", std::pair{"window", ""}},
      {"plugin:a|b|c", std::pair{"a", "b"}},
      {"plugin:|x", std::pair{"", "x"}},
      {"plugin:", std::pair{"", ""}},
      {"do_something", std::nullopt},
      {"Plugin:window|x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto split = split_plugin_command(c.name);
    ASSERT_EQ(split.has_value(), c.split.has_value());
    if (!split) continue;
    EXPECT_EQ(split->plugin, c.split->first);
    EXPECT_EQ(split->command, c.split->second);
  }
}

TEST(ShellPluginsTest, RegisteredInTheShellsOrderWithTheChannelPluginLast) {
  GateFixture fixture;
  // The channel plug-in, named from page_names, must follow the shell's eight own plug-ins.
  const std::vector<std::string_view> expected = {
      "path", "event", "window", "webview", "app", "resources", "image", "menu", page_names::kChannelPlugin};
  EXPECT_EQ(fixture.gate.plugins->names(), expected);
}

TEST(GateTest, AWrongKeyWritesOneLineToStandardErrorAndAnswersNothing) {
  GateFixture fixture;
  fixture.gate.report_line = nullptr;  // the real standard error
  PageCall call = call_of("plugin:webview|print");
  call.invoke_key = "Received-Key-abcdefg";
  ::testing::internal::CaptureStderr();
  dispatch_ipc_request(fixture.gate, "main", std::move(call), fixture.recorder());
  const std::string written = ::testing::internal::GetCapturedStderr();
  // No answer at all: the call is dropped rather than rejected with an error.
  EXPECT_TRUE(fixture.answers.empty());
  ASSERT_FALSE(written.empty());
  // Exactly one newline, at the end, and neither the expected key nor the received one may appear
  // in it.
  EXPECT_EQ(written.find('\n'), written.size() - 1) << written;
  EXPECT_EQ(written.find(kTestKey), std::string::npos);
  EXPECT_EQ(written.find("Received-Key-abcdefg"), std::string::npos);
}

TEST(GateTest, AnswersGoToTheCallsCallbacks) {
  GateFixture fixture;
  PageCall call = call_of("do_something");
  // The largest u32 callback and an arbitrary error id come back unchanged, so ids are passed
  // through rather than renumbered.
  call.callback = 4294967295u;
  call.error = 17;
  dispatch_ipc_request(fixture.gate, "main", std::move(call), fixture.recorder());
  ASSERT_EQ(fixture.answers.size(), 1u);
  EXPECT_EQ(fixture.answers[0].callback, 4294967295u);
  EXPECT_EQ(fixture.answers[0].error, 17u);
}

// With a grant in place the lookup lets calls past the gate, and the dispatch
// answers that the empty grants of this system never reach come out.
TEST(GateTest, GrantedCallsReachTheirHandlers) {
  GateFixture fixture;
  for (std::string command : {"plugin:webview|print", "plugin:nosuch|x", "plugin:window", "do_something"})
    fixture.authority.allowed_commands[command].push_back(rule_for_every_label(AccessRuleOrigin::local()));
  auto remote = AccessRuleOrigin::remote("http://127.0.0.1:47832/*");
  // remote() can return something other than an origin, so its success is checked before the rule
  // is used.
  ASSERT_TRUE(std::holds_alternative<AccessRuleOrigin>(remote));
  fixture.authority.allowed_commands["do_something"].push_back(
      rule_for_every_label(std::get<AccessRuleOrigin>(remote)));

  std::vector<std::string> handled;
  // Records each command it sees and claims only taken; for any other command it returns false,
  // and the gate answers that the command was not found.
  fixture.gate.app_handler = [&](PageCall&& call) {
    handled.push_back(call.command);
    return call.command == "taken";
  };

  // print passes the ACL from the console, but webview has no print, so the plug-in names the bare
  // command. From the foreign origin only a local grant exists, so the ACL refuses. plugin:window
  // has no bar, so its empty command gives two spaces in the text.
  const std::vector<std::tuple<std::string, std::string_view, std::string>> cases = {
      {"plugin:webview|print", kConsoleOrigin, "Command print not found"},
      {"plugin:webview|print", kForeignOrigin, "Command plugin:webview|print not allowed by ACL"},
      {"plugin:nosuch|x", kConsoleOrigin, "plugin nosuch not found"},
      {"plugin:window", kConsoleOrigin, "Command  not found"},
      {"do_something", kForeignOrigin, "Command do_something not found"},
  };
  for (const auto& [command, origin, expected] : cases) {
    SCOPED_TRACE(command + " from " + std::string(origin));
    fixture.answers.clear();
    dispatch_ipc_request(fixture.gate, "main", call_of(command, origin), fixture.recorder());
    ASSERT_EQ(fixture.answers.size(), 1u);
    EXPECT_EQ(error_text(fixture.answers[0].answer), expected);
  }
  // Only the application command reaches app_handler; plugin commands never do, whatever their
  // grants.
  EXPECT_EQ(handled, std::vector<std::string>{"do_something"});

  // A handler that takes the call answers it itself.
  fixture.answers.clear();
  // taken has no grant, yet the handler receives it, because with the checking flag off the
  // console's application commands skip the lookup; since the handler returns true, the gate sends
  // nothing.
  dispatch_ipc_request(fixture.gate, "main", call_of("taken"), fixture.recorder());
  EXPECT_TRUE(fixture.answers.empty());
}

TEST(GateTest, DeniedTableAndApplicationFlagDecideWhenTheCallNeedsAccess) {
  GateFixture fixture;
  fixture.authority.allowed_commands["plugin:webview|print"].push_back(rule_for_every_label(AccessRuleOrigin::local()));
  // The command is both allowed and denied, and the expected refusal shows a denial outweighs a
  // grant.
  fixture.authority.denied_commands["plugin:webview|print"].push_back(rule_for_every_label(AccessRuleOrigin::local()));
  // Denying the fetch command has no effect: the call reaches the channel plug-in, which fails on
  // the missing id header.
  fixture.authority.denied_commands[std::string(page_names::kChannelFetchCommand)].push_back(
      rule_for_every_label(AccessRuleOrigin::local()));

  auto answer_of = [&](std::string command) {
    fixture.answers.clear();
    dispatch_ipc_request(fixture.gate, "main", call_of(std::move(command)), fixture.recorder());
    // Any count other than one gives a sentinel text, so a missing or doubled answer fails the
    // comparison.
    return fixture.answers.size() == 1 ? error_text(fixture.answers[0].answer) : "(no single answer)";
  };
  EXPECT_EQ(answer_of("plugin:webview|print"), "Command plugin:webview|print not allowed by ACL");
  // The fetch command passes whatever the tables say.
  EXPECT_EQ(answer_of(std::string(page_names::kChannelFetchCommand)), "missing channel id header");
  // The application's commands from a local page are checked only when the flag is on.
  EXPECT_EQ(answer_of("do_something"), "Command do_something not found");
  fixture.authority.application_command_check = true;
  EXPECT_EQ(answer_of("do_something"), "Command do_something not allowed by ACL");
}

TEST(GateTest, ChannelFetchHandsOverStoredDataOnce) {
  GateFixture fixture;
  // Stored under window main and id 12; the fetch comes from the foreign origin without any grant.
  fixture.channels->put("main", 12, ChannelJson{R"({"v":1})"});
  PageCall call = call_of(std::string(page_names::kChannelFetchCommand), kForeignOrigin);
  call.headers.add(std::string(page_names::kChannelIdHeader), "12");
  dispatch_ipc_request(fixture.gate, "main", call, fixture.recorder());
  // The same call is sent twice; the first fetch takes the data out of the store, so the second
  // finds nothing.
  dispatch_ipc_request(fixture.gate, "main", call, fixture.recorder());
  ASSERT_EQ(fixture.answers.size(), 2u);
  ASSERT_FALSE(fixture.answers[0].answer.is_error());
  EXPECT_EQ(std::get<CallAnswer::JsonSuccess>(fixture.answers[0].answer.outcome).json_text, R"({"v":1})");
  EXPECT_EQ(error_text(fixture.answers[1].answer), "data not found");
}

}  // namespace
}  // namespace ozc
