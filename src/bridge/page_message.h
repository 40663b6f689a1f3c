#pragma once
// The message way: a call posted on the "ipc" script-message channel.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "bridge/call_answer.h"
#include "bridge/ipc_gate.h"
#include "bridge/page_call.h"

namespace ozc {

// A `PageMessage` from its JSON text, object or array form, or the failure text.
std::variant<PageMessage, std::string> parse_page_message(std::string_view text);

// `webview_label` is absent when the receiving web view is gone;
// `frame_address` is the address of the page that posted the message.
// Malformed messages are ignored or reported in the page's console; a
// well-formed call goes through the gate and is answered by script.
void handle_ipc_post_message(const IpcGate& gate, std::optional<std::string_view> webview_label, std::string_view body,
                             std::string_view frame_address, const ScriptEvaluator& evaluate);

}  // namespace ozc
