/*
 * Turns a request on the ipc scheme into a page call and sends back its answer.
 * handle_ipc_scheme_request answers preflights and refuses methods other than POST. For a POST it
 * reads the head with read_call_head: the command from the path, the content type, the invoke key,
 * Origin and the two callback numbers. It checks the key through admit_invoke_key, and only then
 * reads the body with read_call_body and passes the call to dispatch_ipc_request. read_page_call
 * runs the same two readers without the key check. Each reader returns the text of the first
 * failure, which the handler sends as a 500 plain-text answer through send_ipc_scheme_response.
 */
#include "bridge/ipc_scheme.h"

#include <algorithm>

#include "bridge/call_answer.h"
#include "bridge/json_reader.h"
#include "bridge/page_names.h"
#include "support/ascii.h"

namespace ozc {

namespace {

// The type assumed when Content-Type is absent or not printable; it also selects the raw-bytes
// body form.
constexpr std::string_view kOctetStream = "application/octet-stream";

using ReadFailure = std::string;

// Reads a run of token characters from the front of `text`.
std::string_view take_token(std::string_view& text) {
  // Counts token characters from the front and moves `text` past them, so "json; q=1" gives "json"
  // and leaves "; q=1"; a leading non-token character gives an empty token and leaves `text`
  // unchanged.
  std::size_t length = 0;
  while (length < text.size() && is_token_char(text[length])) ++length;
  std::string_view token = text.substr(0, length);
  text.remove_prefix(length);
  return token;
}

// Reads a quoted string (with backslash escapes) from the front of `text`, unquoted.
std::optional<std::string> take_quoted_string(std::string_view& text) {
  // `text` is moved only on success, so a caller that falls back to take_token still sees the
  // opening quote and gets an empty token.
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      text.remove_prefix(i + 1);
      return value;
    }
    // A backslash keeps the next byte as it is, whatever it is, so "\"a\\\"b\"" reads as a"b; a
    // backslash that ends the text fails.
    if (c == '\\') {
      if (++i == text.size()) return std::nullopt;
      value.push_back(text[i]);
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes other than tab, and DEL, fail the string; reaching the end without a closing
    // quote fails it too.
    if (byte < 0x20 && c != '\t') return std::nullopt;
    if (byte == 0x7F) return std::nullopt;
    value.push_back(c);
  }
  return std::nullopt;
}

// Parameters make the match fail, so "application/json; charset=utf-8" is not JSON here.
bool is_media_type(const MediaType& media, std::string_view type, std::string_view subtype) {
  return equals_ignoring_ascii_case(media.type, type) && equals_ignoring_ascii_case(media.subtype, subtype) &&
         media.parameters.empty();
}

// The command: the path without its first "/", percent-decoded, bad UTF-8
// replaced. Only the path is read; scheme, host, query and fragment play no part.
std::string command_from_address(std::string_view url) {
  std::string_view rest = url;
  if (auto colon = rest.find(':'); colon != std::string_view::npos) rest.remove_prefix(colon + 1);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    // When nothing follows the host, find_first_of gives npos and the min removes the whole rest,
    // so the command is empty.
    rest.remove_prefix(std::min(rest.size(), rest.find_first_of("/?#")));
  }
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.starts_with('/')) rest.remove_prefix(1);
  return percent_decode_utf8_lossy(rest);
}

// A header that must be present and printable. The failure texts are the caller's.
std::variant<std::string_view, ReadFailure> required_header(const SchemeRequest& request, std::string_view name,
                                                            std::string missing, std::string not_a_string) {
  // Absent gives `missing`, present but unprintable gives `not_a_string`; a success views into
  // `request.headers` and lives only as long as the request.
  const std::string* value = request.headers.find(name);
  if (!value) return missing;
  if (!is_printable_header_value(*value)) return not_a_string;
  return std::string_view(*value);
}

// "Ozc callback header value must be a string": the prefix word, the header's role, the fault.
std::string header_value_failure(std::string_view role, std::string_view must_be) {
  // With role "callback" and must_be "a string" the text is the prefix, then " callback header
  // value must be a string".
  std::string text(page_names::kHeaderFailurePrefix);
  text.append(" ").append(role).append(" header value must be ").append(must_be);
  return text;
}

std::string missing_header(std::string_view name) { return "missing " + std::string(name) + " header"; }

// A printable value that parse_decimal_u32 refuses, such as "abc", fails as "a numeric string";
// "17" gives 17.
std::variant<std::uint32_t, ReadFailure> callback_header(const SchemeRequest& request, std::string_view name,
                                                         std::string_view role) {
  auto value = required_header(request, name, missing_header(name), header_value_failure(role, "a string"));
  if (auto* failure = std::get_if<ReadFailure>(&value)) return std::move(*failure);
  std::optional<std::uint32_t> number = parse_decimal_u32(std::get<std::string_view>(value));
  if (!number) return header_value_failure(role, "a numeric string");
  return *number;
}

}  // namespace

// Example: " text/plain ; charset=\"utf-8\"" gives type "text", subtype "plain" and one parameter
// ("charset", "utf-8"). Any character other than ";" after the subtype or a parameter fails the
// whole parse.
std::optional<MediaType> parse_media_type(std::string_view text) {
  text = trim_optional_whitespace(text);
  MediaType media;
  media.type = std::string(take_token(text));
  if (media.type.empty() || text.empty() || text.front() != '/') return std::nullopt;
  text.remove_prefix(1);
  media.subtype = std::string(take_token(text));
  if (media.subtype.empty()) return std::nullopt;
  while (true) {
    text = trim_optional_whitespace(text);
    // The loop ends with a result only when the text is used up; parameters keep their order and
    // repeated names are kept.
    if (text.empty()) return media;
    if (text.front() != ';') return std::nullopt;
    text = trim_optional_whitespace(text.substr(1));
    std::string_view name = take_token(text);
    // The "=" must follow the name directly; a space between them fails.
    if (name.empty() || text.empty() || text.front() != '=') return std::nullopt;
    text.remove_prefix(1);
    std::string value;
    if (auto quoted = take_quoted_string(text)) {
      value = std::move(*quoted);
    } else {
      // A value that is neither a valid quoted string nor a token fails, including a quoted string
      // that take_quoted_string refused.
      value = std::string(take_token(text));
      if (value.empty()) return std::nullopt;
    }
    media.parameters.emplace_back(std::string(name), std::move(value));
  }
}

// Every call gives a fresh copy of at most `most` leading bytes and never gives nothing, so the
// body can be read again; 10 bytes with most 4 gives the first 4.
BodyReader body_of(RawBytes bytes) {
  return [bytes = std::move(bytes)](std::size_t most) -> std::optional<RawBytes> {
    return RawBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(most, bytes.size())));
  };
}

BodyReader body_of(std::string_view text) { return body_of(RawBytes(text.begin(), text.end())); }

// The checks run in this order, so the first failure decides the text: content-type syntax, invoke
// key, Origin, callback, error, then the content-type kind.
std::variant<SchemeCallHead, std::string> read_call_head(const SchemeRequest& request) {
  SchemeCallHead head;
  PageCall& call = head.call;
  // The command never fails here; an unknown or empty one is left to the gate.
  call.command = command_from_address(request.url);

  // A missing or unreadable Content-Type counts as raw bytes.
  std::string content_type(kOctetStream);
  const std::string* content_type_header = request.headers.find("Content-Type");
  // A present but unprintable Content-Type silently falls back to raw bytes instead of failing.
  if (content_type_header && is_printable_header_value(*content_type_header)) content_type = *content_type_header;
  std::optional<MediaType> media = parse_media_type(content_type);
  // Only a syntactically broken type fails here; the kind of type is checked after the headers.
  if (!media) return ReadFailure("unknown content type");

  auto key = required_header(request, page_names::kInvokeKeyHeader, missing_header(page_names::kInvokeKeyHeader),
                             header_value_failure("invoke key", "a string"));
  if (auto* failure = std::get_if<ReadFailure>(&key)) return std::move(*failure);
  // The key is copied as sent; comparing it is left to the gate.
  call.invoke_key = std::string(std::get<std::string_view>(key));

  auto origin = required_header(request, "Origin", "missing Origin header", "Origin header value must be a string");
  if (auto* failure = std::get_if<ReadFailure>(&origin)) return std::move(*failure);
  // Origin must parse as a URL; the gate classifies it later.
  std::optional<Url> origin_url = Url::parse_opt(std::get<std::string_view>(origin));
  if (!origin_url) return ReadFailure("Origin header is not a valid URL");
  call.origin = std::move(*origin_url);

  auto callback = callback_header(request, page_names::kCallbackHeader, "callback");
  if (auto* failure = std::get_if<ReadFailure>(&callback)) return std::move(*failure);
  call.callback = std::get<std::uint32_t>(callback);

  auto error = callback_header(request, page_names::kErrorHeader, "error");
  if (auto* failure = std::get_if<ReadFailure>(&error)) return std::move(*failure);
  call.error = std::get<std::uint32_t>(error);

  // Only the two types the bridge sends, without parameters, are read.
  if (is_media_type(*media, "application", "octet-stream")) {
    head.body_form = SchemeCallHead::BodyForm::Bytes;
  } else if (is_media_type(*media, "application", "json")) {
    head.body_form = SchemeCallHead::BodyForm::Json;
  } else {
    // The failure names the Content-Type text as the request sent it, parameters included.
    return "content type " + content_type + " is not implemented";
  }

  // All request headers are kept with the call, the key and callback headers among them.
  call.headers = request.headers;
  return head;
}

// Asking for kCallBodyLimit + 1 bytes tells the cases apart: exactly the limit passes, one byte
// more fails as too large. A request without a reader reads as an empty body.
std::optional<std::string> read_call_body(const SchemeRequest& request, SchemeCallHead& head) {
  // One byte past the limit tells a body that is too long.
  std::optional<RawBytes> body = request.read_body ? request.read_body(kCallBodyLimit + 1) : RawBytes();
  if (!body) return std::string(kUnreadableBodyText);
  if (body->size() > kCallBodyLimit) return std::string(kBodyTooLargeText);
  if (head.body_form == SchemeCallHead::BodyForm::Bytes) {
    head.call.body = std::move(*body);
    return std::nullopt;
  }
  // The bytes are read as JSON text by read_json, which refuses NUL bytes and nesting beyond its
  // limit; its failure text becomes the answer.
  auto parsed = read_json(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
  if (auto* text = std::get_if<std::string>(&parsed)) return std::move(*text);
  head.call.body = std::move(std::get<nlohmann::json>(parsed));
  return std::nullopt;
}

// No invoke-key check happens here; the key is only carried in the call for the caller to check.
std::variant<PageCall, std::string> read_page_call(const SchemeRequest& request) {
  auto head = read_call_head(request);
  if (auto* failure = std::get_if<std::string>(&head)) return std::move(*failure);
  SchemeCallHead& read = std::get<SchemeCallHead>(head);
  if (auto failure = read_call_body(request, read)) return std::move(*failure);
  return std::move(read.call);
}

// The status header is exposed so that page script can read it from a cross-origin answer.
void send_ipc_scheme_response(SchemeResponder& responder, SchemeResponse response) {
  response.headers.set("Access-Control-Allow-Origin", "*");
  response.headers.set("Access-Control-Expose-Headers", std::string(page_names::kResponseStatusHeader));
  responder.respond(std::move(response));
}

void handle_ipc_scheme_request(const IpcGate& gate, std::optional<std::string_view> webview_label,
                               const SchemeRequest& request, const std::shared_ptr<SchemeResponder>& responder) {
  // Every failure is a plain-text answer whose body is `text`.
  auto failure = [&](std::uint16_t status, std::string_view text) {
    send_ipc_scheme_response(*responder, SchemeResponse{status, "text/plain", {}, RawBytes(text.begin(), text.end())});
  };

  // A preflight is answered before any other check, with status 200, an empty body and any request
  // headers allowed.
  if (request.method == "OPTIONS") {
    SchemeResponse preflight;
    preflight.headers.set("Access-Control-Allow-Headers", "*");
    send_ipc_scheme_response(*responder, std::move(preflight));
    return;
  }
  if (request.method != "POST") return failure(405, "only POST and OPTIONS are allowed");
  // A request whose web view is gone gets 500 before its headers are read.
  if (!webview_label) return failure(500, "failed to acquire webview reference");

  auto head = read_call_head(request);
  if (auto* text = std::get_if<std::string>(&head)) return failure(500, *text);
  SchemeCallHead& call = std::get<SchemeCallHead>(head);
  // The key is compared before the body is touched: a caller without it never
  // reaches the engine's body reader.
  if (!admit_invoke_key(gate, call.call.invoke_key)) {
    // A wrong key gets no answer at all; the body reader is never called and `respond` never runs.
    responder->withhold();
    return;
  }
  // Body failures, too large or unreadable or bad JSON, are answered with 500 and their text.
  if (auto text = read_call_body(request, call)) return failure(500, *text);

  // The responder is kept by the answer's closure, so a plug-in may answer later.
  dispatch_ipc_request(gate, *webview_label, std::move(call.call),
                       [responder](const CallAnswer& answer, std::uint32_t, std::uint32_t) {
                         // The callback numbers are ignored; a scheme answer carries only what
                         // make_ipc_response builds from the answer. The captured shared_ptr keeps
                         // the responder alive for a late answer.
                         send_ipc_scheme_response(*responder, make_ipc_response(answer));
                       });
}

}  // namespace ozc
