#include "shell/gtk/gtk_stream_read.h"

#include <algorithm>

namespace ozc {

std::optional<RawBytes> gtk_read_stream(GInputStream* stream, std::size_t most) {
  // The engine's body streams tell no length: the buffer grows as it fills.
  constexpr std::size_t kStep = std::size_t{64} << 10;
  RawBytes bytes;
  while (bytes.size() < most) {
    const std::size_t filled = bytes.size();
    bytes.resize(filled + std::min(kStep, most - filled));
    const gssize read = g_input_stream_read(stream, bytes.data() + filled, bytes.size() - filled, nullptr, nullptr);
    if (read < 0) return std::nullopt;
    bytes.resize(filled + static_cast<std::size_t>(read));
    if (read == 0) break;
  }
  return bytes;
}

}  // namespace ozc
