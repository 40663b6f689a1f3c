#pragma once
// The message way: a call posted on the "ipc" script-message channel.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "bridge/call_answer.h"
#include "bridge/ipc_gate.h"
#include "bridge/page_call.h"

namespace ozc {

// The longest message text read, in UTF-16 code units (a page string's
// length, known without copying it). Converting and parsing the worst text
// of this length keeps the main loop about half a second; a longer text is
// refused before either.
inline constexpr std::size_t kMessageLengthLimit = std::size_t{4} << 20;

// For a message text `length` code units long: when it is over the limit,
// tells the page in its console (while the web view is there) and gives true.
// One line per message: each such message has already cost the engine
// megabytes of copying, beside which a short script is nothing.
bool refuse_oversized_message(std::optional<std::string_view> webview_label, std::size_t length,
                              const ScriptEvaluator& evaluate);

// A `PageMessage` from its JSON text, object or array form, or the failure text.
std::variant<PageMessage, std::string> parse_page_message(std::string_view text);

// `webview_label` is absent when the receiving web view is gone;
// `frame_address` is the address of the page that posted the message.
// Malformed messages are ignored or reported in the page's console; a
// well-formed call goes through the gate and is answered by script.
void handle_ipc_post_message(const IpcGate& gate, std::optional<std::string_view> webview_label, std::string_view body,
                             std::string_view frame_address, const ScriptEvaluator& evaluate);

}  // namespace ozc
