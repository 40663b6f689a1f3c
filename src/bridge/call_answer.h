#pragma once
// A command's answer, sent back the way its call came: as the HTTP answer of
// the scheme way, or as a script that hands the value to the page callback.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "bridge/ipc_scheme.h"
#include "bridge/page_call.h"

namespace ozc {

// Evaluates a script in the page; a failing script is ignored.
using ScriptEvaluator = std::function<void(const std::string& script)>;

// A JSON text longer than this that begins with "{" or "[" goes into the
// reply script as a string literal, which the engine parses faster.
inline constexpr std::size_t kReplyLiteralThreshold = 10240;
// Literals this long or longer are beyond the engine's string size.
inline constexpr std::size_t kReplyLiteralLimit = 1073741822;

// Status 200 always; the response-status header says "ok" or "error".
SchemeResponse make_ipc_response(const CallAnswer& answer);

// The answer's value as JSON: raw bytes become an array of byte values.
std::string answer_json_text(const CallAnswer& answer);

// "window.<page object>.runCallback(<number>, <value>)" for the callback the answer goes to.
std::string make_reply_script(const CallAnswer& answer, std::uint32_t callback, std::uint32_t error);

void reply_by_script(const CallAnswer& answer, std::uint32_t callback, std::uint32_t error,
                     const ScriptEvaluator& evaluate);

}  // namespace ozc
