#pragma once
// The window shell's build-and-run.

#include <optional>

#include "runtime/shell_error.h"
#include "shell/shell_options.h"

namespace ozc {

struct AppDefinition;

// Owns both records from the call on. When the shell has started it never
// returns: it runs the event loop on the calling (main) thread and ends the
// process with the loop's exit code. It returns only when starting fails.
std::optional<ShellError> shell_build_and_run(ShellOptions options, AppDefinition definition);

}  // namespace ozc
