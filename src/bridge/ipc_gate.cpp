/*
 * Decides each page call. It classifies the origin as local or remote, checks the invoke key, and
 * looks up access under the authority's lock. It then routes a plain command to the app handler
 * and a "plugin:name|command" call to the plug-in store. A wrong key drops the call with only a
 * report line; every other refusal goes through the responder to the call's error callback.
 */
#include "bridge/ipc_gate.h"

#include <algorithm>
#include <mutex>

#include "bridge/page_names.h"
#include "bridge/stderr_writer.h"
#include "definition/page_address.h"

namespace ozc {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";
constexpr std::string_view kWrongKeyLine = "ozc: a page call with a wrong invoke key was rejected";

// When report_line is set, it takes the line instead of standard error; the fuzz gate uses this to
// swallow it.
void write_line(const IpcGate& gate, std::string_view line) {
  if (gate.report_line) {
    gate.report_line(line);
    return;
  }
  NonBlockingLineWriter().write_line(line);
}

AccessLookup look_up_access(const IpcGate& gate, std::string_view command, const CallOrigin& origin,
                            std::string_view webview_label) {
  if (!gate.authority) return {};
  // The lock covers both the window-label lookup and the access check.
  std::lock_guard guard(gate.authority->lock);
  const std::string window_label = gate.window_label_of ? gate.window_label_of(webview_label) : std::string();
  return look_up_access_locked(*gate.authority, command, origin, webview_label, window_label);
}

}  // namespace

CallOrigin classify_call_origin(const IpcGate& gate, const Url& origin) {
  // The app-asset scheme counts as local only when the host is exactly "localhost".
  if (origin.scheme() == page_names::kAppAssetScheme && origin.host() == std::optional<std::string>("localhost"))
    return CallOrigin::local();
  // Same scheme, host and port; Url keeps a default port as none.
  const Url& base = gate.page_base_address;
  if (origin.scheme() == base.scheme() && origin.host() == base.host() && origin.port() == base.port())
    return CallOrigin::local();
  for (const std::string& scheme : gate.app_url_schemes)
    if (origin.scheme() == scheme) return CallOrigin::local();
  return CallOrigin::remote(origin);
}

bool invoke_keys_equal(std::string_view expected, std::string_view received) {
  // Every byte is visited whatever the first difference, so the time tells nothing of the key.
  const std::size_t length = std::max(expected.size(), received.size());
  // A length mismatch sets the difference up front, while the loop still runs to the longer
  // length, reading missing bytes as zero.
  volatile unsigned char difference = expected.size() == received.size() ? 0 : 1;
  for (std::size_t i = 0; i < length; ++i) {
    const auto a = static_cast<unsigned char>(i < expected.size() ? expected[i] : 0);
    const auto b = static_cast<unsigned char>(i < received.size() ? received[i] : 0);
    difference = static_cast<unsigned char>(difference | (a ^ b));
  }
  return difference == 0;
}

bool admit_invoke_key(const IpcGate& gate, std::string_view received) {
  if (invoke_keys_equal(gate.invoke_key, received)) return true;
  write_line(gate, kWrongKeyLine);
  return false;
}

std::optional<PluginCommandName> split_plugin_command(std::string_view full_name) {
  if (!full_name.starts_with(kPluginPrefix)) return std::nullopt;
  std::string_view rest = full_name.substr(kPluginPrefix.size());
  const std::size_t bar = rest.find('|');
  // "plugin:x" gives plug-in x with an empty command; "plugin:x|y|z" gives x and y, and everything
  // after the second bar is dropped.
  if (bar == std::string_view::npos) return PluginCommandName{rest, {}};
  std::string_view command = rest.substr(bar + 1);
  return PluginCommandName{rest.substr(0, bar), command.substr(0, command.find('|'))};
}

void reject_invoke(const CallResponder& respond, const PageCall& call, std::string text) {
  respond(CallAnswer::error_text(std::move(text)), call.callback, call.error);
}

void dispatch_ipc_request(const IpcGate& gate, std::string_view webview_label, PageCall call,
                          const CallResponder& respond) {
  const CallOrigin origin = classify_call_origin(gate, call.origin);

  // Dropped without an answer.
  if (!admit_invoke_key(gate, call.invoke_key)) return;

  const AccessLookup access = look_up_access(gate, call.command, origin, webview_label);
  const std::optional<PluginCommandName> plugin = split_plugin_command(call.command);

  // Only a local, non-plug-in call whose command is not under the application command check
  // ignores the lookup result; the channel fetch command is always exempt from it.
  const bool needs_access = !(origin.is_local() && !plugin && !access.application_command_check);
  if (needs_access && call.command != page_names::kChannelFetchCommand && !access.has_access) {
    reject_invoke(respond, call, "Command " + call.command + " not allowed by ACL");
    return;
  }

  if (!plugin) {
    // The command and callback ids are copied before the call is moved to the app handler, because
    // the not-found answer needs them afterwards.
    const std::string command = call.command;
    const std::uint32_t callback = call.callback;
    const std::uint32_t error = call.error;
    // If the handler returns false, it did not take the command, and the call falls through to the
    // not-found answer.
    if (gate.app_handler && gate.app_handler(std::move(call))) return;
    respond(CallAnswer::error_text("Command " + command + " not found"), callback, error);
    return;
  }

  // With no plug-in store, every plug-in call is reported as an unknown plug-in.
  const PluginOutcome outcome =
      gate.plugins ? gate.plugins->offer(plugin->plugin, PluginCall{webview_label, plugin->command, call, respond})
                   : PluginOutcome::PluginNotFound;
  // Other outcomes send nothing from here; the plug-in holds the responder in its PluginCall.
  if (outcome == PluginOutcome::CommandNotFound)
    reject_invoke(respond, call, "Command " + std::string(plugin->command) + " not found");
  else if (outcome == PluginOutcome::PluginNotFound)
    reject_invoke(respond, call, "plugin " + std::string(plugin->plugin) + " not found");
}

}  // namespace ozc
