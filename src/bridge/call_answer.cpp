/*
 * Turns a CallAnswer into what each call path needs: an HTTP response for the scheme path, or a
 * runCallback script for posted messages. Both render errors as the same JSON text; raw bytes
 * become an octet-stream body on the scheme path but a JSON array of numbers in scripts.
 */
#include "bridge/call_answer.h"

#include "bridge/page_names.h"
#include "bridge/script_literal.h"

namespace ozc {

namespace {

// Invalid UTF-8 cannot reach here from a page, but a command's own text
// could carry it; it is replaced rather than thrown over.
std::string write_json(const nlohmann::json& value) {
  // Compact output (indent -1) with non-ASCII kept as UTF-8; the replace handler substitutes
  // invalid UTF-8 instead of throwing.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

RawBytes bytes_of(std::string_view text) { return RawBytes(text.begin(), text.end()); }

}  // namespace

SchemeResponse make_ipc_response(const CallAnswer& answer) {
  SchemeResponse response;
  response.status = 200;
  // Errors still get status 200; the page tells them apart only by this header.
  const bool ok = !answer.is_error();
  response.headers.set(std::string(page_names::kResponseStatusHeader), ok ? "ok" : "error");
  if (const auto* json = std::get_if<CallAnswer::JsonSuccess>(&answer.outcome)) {
    response.content_type = "application/json";
    response.body = bytes_of(json->json_text);
  } else if (const auto* bytes = std::get_if<CallAnswer::BytesSuccess>(&answer.outcome)) {
    response.content_type = "application/octet-stream";
    response.body = bytes->bytes;
  } else {
    response.content_type = "application/json";
    response.body = bytes_of(write_json(std::get<CallAnswer::Error>(answer.outcome).value));
  }
  return response;
}

std::string answer_json_text(const CallAnswer& answer) {
  if (const auto* json = std::get_if<CallAnswer::JsonSuccess>(&answer.outcome)) return json->json_text;
  if (const auto* bytes = std::get_if<CallAnswer::BytesSuccess>(&answer.outcome)) {
    std::string text = "[";
    for (std::size_t i = 0; i < bytes->bytes.size(); ++i) {
      if (i != 0) text.push_back(',');
      text += std::to_string(bytes->bytes[i]);
    }
    text.push_back(']');
    return text;
  }
  return write_json(std::get<CallAnswer::Error>(answer.outcome).value);
}

std::string make_reply_script(const CallAnswer& answer, std::uint32_t callback, std::uint32_t error) {
  const std::string json = answer_json_text(answer);
  // A literal is used only for text longer than 10240 bytes that starts an object or array and
  // stays under the engine limit. For example, a 20000-byte "[...]" is wrapped as a string
  // literal, while a 20000-byte JSON string or a short object goes in as raw JSON.
  const bool as_literal = json.size() > kReplyLiteralThreshold && (json.front() == '{' || json.front() == '[') &&
                          json_string_script_literal_size(json) < kReplyLiteralLimit;
  std::string script = "window.";
  script += page_names::kPageObject;
  script += ".runCallback(";
  // Errors run the page's error callback; every other answer runs the success callback.
  script += std::to_string(answer.is_error() ? error : callback);
  script += ", ";
  script += as_literal ? json_string_script_literal(json) : json;
  script += ")";
  return script;
}

void reply_by_script(const CallAnswer& answer, std::uint32_t callback, std::uint32_t error,
                     const ScriptEvaluator& evaluate) {
  evaluate(make_reply_script(answer, callback, error));
}

}  // namespace ozc
