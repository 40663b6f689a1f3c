#pragma once
// Requests on the "ipc" URL scheme: reading a page call from one and
// answering it, independent of the engine that delivers it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "shell/ipc_gate.h"
#include "shell/page_call.h"

namespace ozc {

// One request as the engine delivered it, the whole body read.
struct SchemeRequest {
  std::string method;
  std::string url;  // the full request address
  HeaderList headers;
  RawBytes body;
};

struct SchemeResponse {
  std::uint16_t status = 200;
  std::optional<std::string> content_type;
  HeaderList headers;
  RawBytes body;
};

// Answers one scheme request. An engine-backed responder drops an answer for
// a request the engine has already given up.
class SchemeResponder {
 public:
  virtual ~SchemeResponder() = default;
  virtual void respond(SchemeResponse response) = 0;
};

struct MediaType {
  std::string type;     // as written; compare without regard to case
  std::string subtype;  // as written; compare without regard to case
  std::vector<std::pair<std::string, std::string>> parameters;
};
// "type/subtype" of token characters, then "; name=value" parameters whose
// values are tokens or quoted strings; spaces and tabs around the whole and
// around each ";" are allowed.
std::optional<MediaType> parse_media_type(std::string_view text);

// The call a POST request carries, or the text of the first thing wrong with it.
std::variant<PageCall, std::string> read_page_call(const SchemeRequest& request);

// Adds the two access-control headers that every answer of the scheme carries, and sends it.
void send_ipc_scheme_response(SchemeResponder& responder, SchemeResponse response);

// `webview_label` is absent when the web view that received the request is gone.
void handle_ipc_scheme_request(const IpcGate& gate, std::optional<std::string_view> webview_label,
                               const SchemeRequest& request, const std::shared_ptr<SchemeResponder>& responder);

}  // namespace ozc
