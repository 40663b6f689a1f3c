#pragma once
// The gate every page call passes, whichever way it came: origin class,
// invoke key, access lookup, then the command's handler.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/page_call.h"
#include "bridge/shell_plugins.h"
#include "definition/access_lookup.h"

namespace ozc {

// What the gate reads besides the call; made once per shell.
struct IpcGate {
  std::string invoke_key;
  // The frontend's address when it is remote (the console), else the app-asset base.
  Url page_base_address;
  // URL schemes that the application registered (none in this program).
  std::vector<std::string> app_url_schemes;
  // Read under its own lock; null reads as empty grant tables.
  const AccessAuthority* authority = nullptr;
  // The label of a web view's window; asked under the authority's lock.
  std::function<std::string(std::string_view webview_label)> window_label_of;
  InvokeHandler app_handler;  // may be empty: takes nothing
  std::shared_ptr<PluginStore> plugins;
  // Receives the one line about a wrong key; standard error, without waiting, when empty.
  std::function<void(std::string_view line)> report_line;
};

CallOrigin classify_call_origin(const IpcGate& gate, const Url& origin);

// Byte for byte, length included, in time that does not depend on where they differ.
bool invoke_keys_equal(std::string_view expected, std::string_view received);

// Whether a call's key is the invoke key; when it is not, reports one line
// that names neither key.
bool admit_invoke_key(const IpcGate& gate, std::string_view received);

struct PluginCommandName {
  std::string_view plugin;
  std::string_view command;
};
// "plugin:NAME|COMMAND" split at the first "|" (the command ends at the next
// one); nothing for a name without the prefix.
std::optional<PluginCommandName> split_plugin_command(std::string_view full_name);

// Answers the call with an error whose value is the JSON string `text`.
void reject_invoke(const CallResponder& respond, const PageCall& call, std::string text);

// Runs the gate and the command; `respond` is called at most once, and not
// at all for a wrong invoke key.
void dispatch_ipc_request(const IpcGate& gate, std::string_view webview_label, PageCall call,
                          const CallResponder& respond);

}  // namespace ozc
