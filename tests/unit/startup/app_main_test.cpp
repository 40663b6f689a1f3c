/*
 * Tests default_shell_options and app_main. The defaults carry only the given bridge script and
 * invoke key, with no plugins, handlers, listeners or hooks, the default menu and activation on,
 * and a handler that declines every command. app_main builds the key, the script and the app
 * definition and hands them to a start function passed in. If that function returns a ShellError,
 * app_main throws a Failure.
 */
#include "app_main.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/invoke_key.h"
#include "bridge/page_call.h"
#include "definition/app_definition.h"
#include "runtime/failure_report.h"
#include "shell/default_shell_options.h"

namespace ozc {
namespace {

constexpr std::string_view kConsoleAddress = "https://console.ostrel.example/";

// start_hook and invoke_handler must be non-empty; an ASSERT failure ends only this helper.
void expect_default_values(const ShellOptions& options) {
  EXPECT_TRUE(options.plugins.empty());
  EXPECT_TRUE(options.url_scheme_handlers.empty());
  EXPECT_TRUE(options.state.values.empty());
  EXPECT_FALSE(options.menu_builder.has_value());
  EXPECT_TRUE(options.menu_event_listeners.empty());
  EXPECT_TRUE(options.window_event_listeners.empty());
  EXPECT_TRUE(options.webview_event_listeners.empty());
  EXPECT_FALSE(options.page_load_hook.has_value());
  EXPECT_FALSE(options.permission_request_hook.has_value());
  EXPECT_FALSE(options.webview_hook.has_value());
  EXPECT_FALSE(options.channel_interceptor.has_value());
  EXPECT_TRUE(options.default_menu);
  EXPECT_TRUE(options.activate_at_launch);
  ASSERT_TRUE(options.start_hook);
  ASSERT_TRUE(options.invoke_handler);
}

TEST(DefaultShellOptionsTest, CarryScriptAndKeyAndNothingOfTheirOwn) {
  ShellOptions options = default_shell_options("script text", "key text");
  EXPECT_EQ(options.bridge_script, "script text");
  EXPECT_EQ(options.invoke_key, "key text");
  expect_default_values(options);
  // No command is the application's: the handler leaves the call to the shell.
  PageCall call;
  call.command = "anything";
  // false means the call was declined, and a declined call is not moved from, so its command is
  // still readable.
  EXPECT_FALSE(options.invoke_handler(std::move(call)));
  EXPECT_EQ(call.command, "anything");  // NOLINT(bugprone-use-after-move): a handler that declines keeps the call
}

TEST(AppMainTest, HandsTheShellTheKeyTheScriptAndTheDefinition) {
  bool called = false;
  app_main(kConsoleAddress, [&](ShellOptions options, AppDefinition definition) -> std::optional<ShellError> {
    called = true;
    EXPECT_EQ(options.invoke_key.size(), kInvokeKeyLength);
    // The key is embedded in the bridge script as a JSON string literal read back through
    // JSON.parse.
    EXPECT_NE(options.bridge_script.find("JSON.parse('\"" + options.invoke_key + "\"')"), std::string::npos);
    expect_default_values(options);
    // The definition equals one built from an empty asset catalogue with only the frontend address
    // set.
    EXPECT_EQ(definition,
              build_app_definition(AssetCatalogContent{}, DefinitionTexts{.frontend_address = kConsoleAddress}));
    return std::nullopt;
  });
  EXPECT_TRUE(called);
}

TEST(AppMainTest, ShellThatCannotStartIsAFailure) {
  const ShellError error{.kind = "Gtk", .details = "", .nested = {ShellError{"Display", "no display", {}}}};
  try {
    app_main(kConsoleAddress, [&](ShellOptions, AppDefinition) -> std::optional<ShellError> { return error; });
    FAIL() << "app_main must fail";
  } catch (const Failure& failure) {
    // Each error prints as kind(details), nested errors inside the parentheses, so Gtk with empty
    // details wrapping Display gives Gtk(Display(no display)).
    EXPECT_STREQ(failure.what(), "could not start Ostrel Zul Console: Gtk(Display(no display))");
  }
}

}  // namespace
}  // namespace ozc
