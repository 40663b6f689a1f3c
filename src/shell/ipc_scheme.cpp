/*
 * Turns a page's POST to the IPC scheme into a PageCall and hands it to dispatch_ipc_request,
 * answering every request through send_ipc_scheme_response. handle_ipc_scheme_request answers
 * OPTIONS preflights directly, refuses other methods, then calls read_page_call. read_page_call
 * takes the command from the URL path, checks the Content-Type, invoke key, Origin, callback and
 * error headers in that order, and reads the body as raw bytes or JSON. Any check that fails
 * yields text, which goes back as a 500 text/plain answer; only the first failure met is reported.
 */
#include "shell/ipc_scheme.h"

#include "shell/call_answer.h"
#include "shell/json_reader.h"
#include "shell/page_names.h"

namespace ozc {

namespace {

// Used in place of a Content-Type header that is missing or not printable.
constexpr std::string_view kOctetStream = "application/octet-stream";

using ReadFailure = std::string;

// Only space and tab are trimmed; any other character stops trimming.
bool isOptionalWhitespace(char c) { return c == ' ' || c == '\t'; }

std::string_view trimWhitespace(std::string_view text) {
  while (!text.empty() && isOptionalWhitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isOptionalWhitespace(text.back())) text.remove_suffix(1);
  return text;
}

// Reads a run of token characters from the front of `text`.
std::string_view takeToken(std::string_view& text) {
  std::size_t length = 0;
  while (length < text.size() && is_token_char(text[length])) ++length;
  // If the first character is not a token character, the token is empty and `text` is left
  // unchanged; callers treat an empty token as failure.
  std::string_view token = text.substr(0, length);
  text.remove_prefix(length);
  return token;
}

// Reads a quoted string (with backslash escapes) from the front of `text`, unquoted.
std::optional<std::string> takeQuotedString(std::string_view& text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string value;
  // Starts after the opening quote, and `text` is advanced only on success: `"a\"b";x` yields a"b
  // and leaves `;x`.
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      text.remove_prefix(i + 1);
      return value;
    }
    if (c == '\\') {
      // A backslash at the very end fails; an escaped character is taken as is, skipping the
      // control-character checks below.
      if (++i == text.size()) return std::nullopt;
      value.push_back(text[i]);
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\t') return std::nullopt;
    if (byte == 0x7F) return std::nullopt;
    value.push_back(c);
  }
  // Reached only when no closing quote was found.
  return std::nullopt;
}

bool isMediaType(const MediaType& media, std::string_view type, std::string_view subtype) {
  // Any parameter fails the match, so "application/json; charset=utf-8" is reported as not
  // implemented.
  return equals_ignoring_ascii_case(media.type, type) && equals_ignoring_ascii_case(media.subtype, subtype) &&
         media.parameters.empty();
}

// The command: the path without its first "/", percent-decoded, bad UTF-8
// replaced. Only the path is read; scheme, host, query and fragment play no part.
std::string commandFromAddress(std::string_view url) {
  std::string_view rest = url;
  if (auto colon = rest.find(':'); colon != std::string_view::npos) rest.remove_prefix(colon + 1);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    // std::min covers an authority with no path after it, where find_first_of gives npos and the
    // whole rest is dropped.
    rest.remove_prefix(std::min(rest.size(), rest.find_first_of("/?#")));
  }
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.starts_with('/')) rest.remove_prefix(1);
  return percent_decode_utf8_lossy(rest);
}

// A header that must be present and printable. The failure texts are the caller's.
std::variant<std::string_view, ReadFailure> requiredHeader(const SchemeRequest& request, std::string_view name,
                                                           std::string missing, std::string not_a_string) {
  const std::string* value = request.headers.find(name);
  // Absence and an unprintable value are reported with the different texts the caller gave.
  if (!value) return missing;
  if (!is_printable_header_value(*value)) return not_a_string;
  return std::string_view(*value);
}

// "Ozc callback header value must be a string": the prefix word, the header's role, the fault.
std::string headerValueFailure(std::string_view role, std::string_view must_be) {
  std::string text(page_names::kHeaderFailurePrefix);
  text.append(" ").append(role).append(" header value must be ").append(must_be);
  return text;
}

std::string missingHeader(std::string_view name) { return "missing " + std::string(name) + " header"; }

std::variant<std::uint32_t, ReadFailure> callbackHeader(const SchemeRequest& request, std::string_view name,
                                                        std::string_view role) {
  auto value = requiredHeader(request, name, missingHeader(name), headerValueFailure(role, "a string"));
  if (auto* failure = std::get_if<ReadFailure>(&value)) return std::move(*failure);
  // A value parse_decimal_u32 cannot read gives the "numeric string" failure, unlike a missing
  // header.
  std::optional<std::uint32_t> number = parse_decimal_u32(std::get<std::string_view>(value));
  if (!number) return headerValueFailure(role, "a numeric string");
  return *number;
}

}  // namespace

std::optional<MediaType> parse_media_type(std::string_view text) {
  text = trimWhitespace(text);
  MediaType media;
  media.type = std::string(takeToken(text));
  // The '/' must follow the type at once; whitespace around it fails.
  if (media.type.empty() || text.empty() || text.front() != '/') return std::nullopt;
  text.remove_prefix(1);
  media.subtype = std::string(takeToken(text));
  if (media.subtype.empty()) return std::nullopt;
  // Each pass reads one ";name=value" parameter; "text/plain; charset=utf-8" gives type text,
  // subtype plain and the parameter (charset, utf-8). A trailing ";" fails because its name is
  // empty.
  while (true) {
    text = trimWhitespace(text);
    if (text.empty()) return media;
    if (text.front() != ';') return std::nullopt;
    text = trimWhitespace(text.substr(1));
    std::string_view name = takeToken(text);
    if (name.empty() || text.empty() || text.front() != '=') return std::nullopt;
    text.remove_prefix(1);
    std::string value;
    // A quoted value is tried first; otherwise the value must be a non-empty token.
    if (auto quoted = takeQuotedString(text)) {
      value = std::move(*quoted);
    } else {
      value = std::string(takeToken(text));
      if (value.empty()) return std::nullopt;
    }
    media.parameters.emplace_back(std::string(name), std::move(value));
  }
}

std::variant<PageCall, std::string> read_page_call(const SchemeRequest& request) {
  PageCall call;
  call.command = commandFromAddress(request.url);

  // A missing or unreadable Content-Type counts as raw bytes.
  std::string content_type(kOctetStream);
  const std::string* content_type_header = request.headers.find("Content-Type");
  if (content_type_header && is_printable_header_value(*content_type_header)) content_type = *content_type_header;
  std::optional<MediaType> media = parse_media_type(content_type);
  // Because of the default above, this fails only for a header that is present and printable but
  // cannot be parsed.
  if (!media) return ReadFailure("unknown content type");

  // The order of these reads decides which failure the page sees when several headers are bad.
  auto key = requiredHeader(request, page_names::kInvokeKeyHeader, missingHeader(page_names::kInvokeKeyHeader),
                            headerValueFailure("invoke key", "a string"));
  if (auto* failure = std::get_if<ReadFailure>(&key)) return std::move(*failure);
  call.invoke_key = std::string(std::get<std::string_view>(key));

  auto origin = requiredHeader(request, "Origin", "missing Origin header", "Origin header value must be a string");
  if (auto* failure = std::get_if<ReadFailure>(&origin)) return std::move(*failure);
  std::optional<Url> origin_url = Url::parse_opt(std::get<std::string_view>(origin));
  if (!origin_url) return ReadFailure("Origin header is not a valid URL");
  call.origin = std::move(*origin_url);

  auto callback = callbackHeader(request, page_names::kCallbackHeader, "callback");
  if (auto* failure = std::get_if<ReadFailure>(&callback)) return std::move(*failure);
  call.callback = std::get<std::uint32_t>(callback);

  auto error = callbackHeader(request, page_names::kErrorHeader, "error");
  if (auto* failure = std::get_if<ReadFailure>(&error)) return std::move(*failure);
  call.error = std::get<std::uint32_t>(error);

  // Only the two types the bridge sends, without parameters, are read.
  if (isMediaType(*media, "application", "octet-stream")) {
    call.body = request.body;
  } else if (isMediaType(*media, "application", "json")) {
    // The body bytes are read as text; read_json's failure text is returned as the call's failure.
    auto parsed = read_json(std::string_view(reinterpret_cast<const char*>(request.body.data()), request.body.size()));
    if (auto* text = std::get_if<std::string>(&parsed)) return std::move(*text);
    call.body = std::move(std::get<nlohmann::json>(parsed));
  } else {
    // Reached only after every header has passed.
    return "content type " + content_type + " is not implemented";
  }

  call.headers = request.headers;
  return call;
}

void send_ipc_scheme_response(SchemeResponder& responder, SchemeResponse response) {
  // Applied to every answer, preflight and failures included, so the page can read the status
  // header across origins.
  response.headers.set("Access-Control-Allow-Origin", "*");
  response.headers.set("Access-Control-Expose-Headers", std::string(page_names::kResponseStatusHeader));
  responder.respond(std::move(response));
}

void handle_ipc_scheme_request(const IpcGate& gate, std::optional<std::string_view> webview_label,
                               const SchemeRequest& request, const std::shared_ptr<SchemeResponder>& responder) {
  // Sends `text` as a text/plain body with the given status.
  auto failure = [&](std::uint16_t status, std::string_view text) {
    send_ipc_scheme_response(*responder, SchemeResponse{status, "text/plain", {}, RawBytes(text.begin(), text.end())});
  };

  if (request.method == "OPTIONS") {
    SchemeResponse preflight;
    preflight.headers.set("Access-Control-Allow-Headers", "*");
    send_ipc_scheme_response(*responder, std::move(preflight));
    return;
  }
  if (request.method != "POST") return failure(405, "only POST and OPTIONS are allowed");
  // Checked only after the method, so a non-POST request gets 405 even without a web view.
  if (!webview_label) return failure(500, "failed to acquire webview reference");

  auto call = read_page_call(request);
  if (auto* text = std::get_if<std::string>(&call)) return failure(500, *text);

  // The responder is kept by the answer's closure, so a plug-in may answer later.
  dispatch_ipc_request(gate, *webview_label, std::move(std::get<PageCall>(call)),
                       [responder](const CallAnswer& answer, std::uint32_t, std::uint32_t) {
                         send_ipc_scheme_response(*responder, make_ipc_response(answer));
                       });
}

}  // namespace ozc
