#pragma once
// The options this program hands the window shell: the bridge script and the
// key, no commands, hooks, plug-ins or schemes of its own, both switches on.

#include <string>

#include "shell/shell_options.h"

namespace ozc {

ShellOptions default_shell_options(std::string bridge_script, std::string invoke_key);

}  // namespace ozc
