/*
 * Makes the invoke key first, because the bridge script embeds it, then moves both into the shell
 * options, builds the definition and hands everything to the shell.
 */
#include "app_main.h"

#include <string>
#include <utility>

#include "bridge/bridge_script.h"
#include "bridge/invoke_key.h"
#include "definition/app_definition.h"
#include "definition/definition_on_large_stack.h"
#include "runtime/failure_report.h"
#include "shell/default_shell_options.h"

namespace ozc {

void app_main(std::string_view console_address, const ShellBuildAndRun& shell_build_and_run) {
  std::string invoke_key = make_invoke_key();
  std::string bridge_script = render_bridge_script(invoke_key);
  ShellOptions options = default_shell_options(std::move(bridge_script), std::move(invoke_key));
  AppDefinition definition = build_definition_on_large_stack(std::string(console_address));
  // Options and definition are moved into the shell; only a returned error reaches fail, with the
  // error's diagnostic appended.
  if (const std::optional<ShellError> error = shell_build_and_run(std::move(options), std::move(definition))) {
    fail("could not start Ostrel Zul Console: " + error->diagnostic());
  }
}

}  // namespace ozc
