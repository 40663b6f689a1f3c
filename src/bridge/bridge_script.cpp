/*
 * Fills the page names into the embedded template, then substitutes four placeholders: the filled
 * message-processing function as raw script, and the OS name, fetch command and invoke key as JSON
 * string literals.
 */
#include "bridge/bridge_script.h"

#include <array>
#include <utility>

#include "bridge/page_names.h"
#include "bridge/page_script_text.h"
#include "bridge/script_literal.h"
#include "embedded/embedded_text.h"

namespace ozc {

std::string render_bridge_script(std::string_view invoke_key) {
  const std::string process_ipc_message = fill_page_names(embedded::process_ipc_message_js);
  const std::array<std::pair<std::string_view, std::string>, 4> replacements{{
      {"__RAW_process_ipc_message_fn__", process_ipc_message},
      {"__TEMPLATE_os_name__", json_string_script_literal(page_names::kOsName)},
      {"__TEMPLATE_fetch_channel_data_command__", json_string_script_literal(page_names::kChannelFetchCommand)},
      {"__TEMPLATE_invoke_key__", json_string_script_literal(invoke_key)},
  }};
  std::string script = fill_page_names(embedded::bridge_template_js);
  // Placeholders are replaced in array order, each pass working on the result of the one before.
  for (const auto& [placeholder, value] : replacements) script = replace_all(script, placeholder, value);
  return script;
}

}  // namespace ozc
