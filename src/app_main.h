#pragma once
// The program's own start-up: key, bridge script, shell options, the
// definition on its large-stack thread, then the hand-off to the shell.

#include <functional>
#include <optional>

#include "shell/shell_error.h"
#include "shell/shell_options.h"

namespace ozc {

struct AppDefinition;

using ShellBuildAndRun = std::function<std::optional<ShellError>(ShellOptions, AppDefinition)>;

// Hands over to `shell_build_and_run` (the window shell's; tests pass their
// own). Returns only when the shell returns without an error; a shell that
// cannot start is a failure.
void app_main(const ShellBuildAndRun& shell_build_and_run);

}  // namespace ozc
