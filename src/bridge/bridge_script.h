#pragma once
// The page bridge script: a fixed template with the message-processing
// function, the OS name, the channel fetch command and the invoke key put in.

#include <string>
#include <string_view>

namespace ozc {

// Fills the template with the page names, then replaces its four placeholders
// in order. Rendered once per run; never cached.
std::string render_bridge_script(std::string_view invoke_key);

}  // namespace ozc
