#pragma once
// The program's own start-up: key, bridge script, shell options, the
// definition on its large-stack thread, then the hand-off to the shell.

#include <functional>
#include <optional>
#include <string_view>

#include "runtime/shell_error.h"
#include "shell/shell_options.h"

namespace ozc {

struct AppDefinition;

using ShellBuildAndRun = std::function<std::optional<ShellError>(ShellOptions, AppDefinition)>;

// Builds the definition around `console_address` and hands over to
// `shell_build_and_run` (the window shell's; tests pass their own). Returns
// only when the shell returns without an error; a shell that cannot start is
// a failure.
void app_main(std::string_view console_address, const ShellBuildAndRun& shell_build_and_run);

}  // namespace ozc
