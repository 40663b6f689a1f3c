// Feeds arbitrary requests on the "ipc" scheme to the reader and the gate.
// Input: the method line, the address line, "Name: value" header lines, an
// empty line, then the body.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/ipc_scheme.h"
#include "bridge/page_names.h"
#include "fuzz_gate.h"

namespace {

class CountingResponder : public ozc::SchemeResponder {
 public:
  void respond(ozc::SchemeResponse response) override {
    ++count;
    // Every answer carries the access-control headers, and the gate's answers their status.
    if (!response.headers.find("Access-Control-Allow-Origin") ||
        !response.headers.find("Access-Control-Expose-Headers"))
      __builtin_trap();
    if (response.status == 200 && method_is_post && !response.headers.find(ozc::page_names::kResponseStatusHeader))
      __builtin_trap();
  }
  // Withholding concludes the request too: never together with an answer.
  void withhold() override { ++count; }
  int count = 0;
  bool method_is_post = false;
};

std::string_view take_line(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ozc::fuzz::FuzzGate gate;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  ozc::SchemeRequest request;
  request.method = std::string(take_line(text));
  request.url = std::string(take_line(text));
  while (!text.empty()) {
    std::string_view line = take_line(text);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    request.headers.add(std::string(line.substr(0, colon)), std::string(value));
  }
  request.read_body = ozc::body_of(text);

  auto responder = std::make_shared<CountingResponder>();
  responder->method_is_post = request.method == "POST";
  const bool webview_present = size % 7 != 0;
  handle_ipc_scheme_request(gate.gate, webview_present ? std::optional<std::string_view>("main") : std::nullopt,
                            request, responder);
  if (responder->count > 1) __builtin_trap();
  return 0;
}
