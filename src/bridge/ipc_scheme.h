#pragma once
// Requests on the "ipc" URL scheme: reading a page call from one and
// answering it, independent of the engine that delivers it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "bridge/ipc_gate.h"
#include "bridge/page_call.h"

namespace ozc {

// Gives a request's body, cut after its first `most` bytes when it is longer;
// nothing when the engine cannot give it.
using BodyReader = std::function<std::optional<RawBytes>(std::size_t most)>;

// The longest body read. The engine hands a body over as a stream of unknown
// length, so a longer one is refused after its first bytes, never copied
// whole. Reading this much takes a few milliseconds, and parsing the worst
// JSON of this length about a quarter of a second.
inline constexpr std::size_t kCallBodyLimit = std::size_t{4} << 20;

// Reads `bytes` as a request's body.
BodyReader body_of(RawBytes bytes);
BodyReader body_of(std::string_view text);

// One request as the engine delivered it. The body is read only when the
// call's headers have passed, its key included, and at most once.
struct SchemeRequest {
  std::string method;
  std::string url;  // the full request address
  HeaderList headers;
  BodyReader read_body;  // empty: the request has no body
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
  // The request gets no answer (a wrong invoke key): an engine-backed
  // responder keeps it open, within its web view's bound.
  virtual void withhold() {}
  // Ends a withheld request with a plain network error instead of an answer.
  virtual void abandon() {}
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

// The answer text for a body the engine could not give.
inline constexpr std::string_view kUnreadableBodyText = "the request body could not be read";
// The answer text for a body longer than kCallBodyLimit.
inline constexpr std::string_view kBodyTooLargeText = "the request body is too large";

// A call read from a request's headers, with the form its body takes.
struct SchemeCallHead {
  enum class BodyForm { Bytes, Json };
  PageCall call;  // everything but the body
  BodyForm body_form = BodyForm::Bytes;
};

// The call's headers, each rule in order, or the text of the first failure.
// A content type whose body is never read fails here, before the body.
std::variant<SchemeCallHead, std::string> read_call_head(const SchemeRequest& request);

// Reads the body into `head.call` by its form; the failure text otherwise.
std::optional<std::string> read_call_body(const SchemeRequest& request, SchemeCallHead& head);

// The call a POST request carries, or the text of the first thing wrong with it.
std::variant<PageCall, std::string> read_page_call(const SchemeRequest& request);

// Adds the two access-control headers that every answer of the scheme carries, and sends it.
void send_ipc_scheme_response(SchemeResponder& responder, SchemeResponse response);

// `webview_label` is absent when the web view that received the request is gone.
void handle_ipc_scheme_request(const IpcGate& gate, std::optional<std::string_view> webview_label,
                               const SchemeRequest& request, const std::shared_ptr<SchemeResponder>& responder);

}  // namespace ozc
