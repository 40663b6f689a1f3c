/*
 * Fills 16 bytes from a random source, encodes them as Z85 and wipes the raw bytes; a failing
 * source ends start-up through fail.
 */
#include "bridge/invoke_key.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/failure_report.h"
#include "runtime/shell_error.h"

namespace ozc {
namespace {

// getentropy refuses requests above this size.
constexpr std::size_t kLargestEntropyRequest = 256;

}  // namespace

std::optional<int> system_random_bytes(std::span<std::uint8_t> buffer) {
  while (!buffer.empty()) {
    const std::size_t request = std::min(buffer.size(), kLargestEntropyRequest);
    // On failure the errno value is returned, and make_invoke_key turns it into the Csprng
    // failure.
    if (::getentropy(buffer.data(), request) != 0) return errno;
    buffer = buffer.subspan(request);
  }
  return std::nullopt;
}

std::string encode_z85(const std::array<std::uint8_t, kInvokeKeyBytes>& bytes) {
  std::string text;
  text.reserve(kInvokeKeyLength);
  // Sixteen bytes make four groups of five digits, which gives the 20-character key.
  for (std::size_t group = 0; group < bytes.size(); group += 4) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | bytes[group + i];
    char digits[5];
    for (int i = 4; i >= 0; --i) {
      // Digits are filled from the right, so the most significant digit comes first: for example,
      // the value 85 becomes "00010".
      digits[i] = kZ85Alphabet[value % 85];
      value /= 85;
    }
    text.append(digits, 5);
  }
  return text;
}

std::string make_invoke_key(const RandomSource& random_source) {
  std::array<std::uint8_t, kInvokeKeyBytes> bytes{};
  if (const std::optional<int> error = random_source(bytes)) {
    const ShellError csprng{.kind = "Csprng", .details = os_error_text(*error), .nested = {}};
    fail("unexpected error value: " + csprng.diagnostic());
  }
  std::string key = encode_z85(bytes);
  // The raw bytes are as secret as the key; leave nothing on the stack.
  explicit_bzero(bytes.data(), bytes.size());
  return key;
}

std::string make_invoke_key() { return make_invoke_key(system_random_bytes); }

}  // namespace ozc
