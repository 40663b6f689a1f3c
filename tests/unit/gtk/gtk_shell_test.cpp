#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "definition/app_definition.h"
#include "shell/shell.h"

namespace ozc {
namespace {

// The application id is the definition's bundle identifier. One that GLib
// refuses stops the start before a display is asked for; the definition's own
// passes on to the next step, which fails here for want of a display.
TEST(ShellBuildAndRunTest, TakesTheApplicationIdFromTheDefinition) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  struct Case {
    std::optional<std::string> identifier;  // none: the definition's own
    std::string kind;
  };
  for (const Case& c : {Case{"not an application id", "InvalidApplicationId"}, Case{std::nullopt, "Gtk"}}) {
    SCOPED_TRACE(c.identifier.value_or("the definition's own"));
    AppDefinition definition = build_app_definition(
        AssetCatalogContent{}, DefinitionTexts{.frontend_address = "https://console.ostrel.example/"});
    if (c.identifier) definition.settings.identifier = *c.identifier;
    const std::optional<ShellError> error = shell_build_and_run(ShellOptions{}, std::move(definition));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, c.kind);
  }
}

}  // namespace
}  // namespace ozc
