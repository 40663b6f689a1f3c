// Feeds arbitrary posted messages to the message parser and the gate, from
// the console's origin and from a foreign one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/page_message.h"
#include "fuzz_gate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ozc::fuzz::FuzzGate gate;
  std::string_view body(reinterpret_cast<const char*>(data), size);

  for (std::string_view frame : {"http://127.0.0.1:47831/", "http://127.0.0.1:47832/page"}) {
    int scripts = 0;
    handle_ipc_post_message(gate.gate, "main", body, frame, [&](const std::string& script) {
      ++scripts;
      if (script.empty()) __builtin_trap();
    });
    if (scripts > 1) __builtin_trap();
  }
  (void)ozc::parse_page_message(body);
  return 0;
}
