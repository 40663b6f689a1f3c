#pragma once
// The per-run invoke key: 16 random bytes written as 20 Z85 characters.
// It is never logged or shown.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ozc {

inline constexpr std::size_t kInvokeKeyBytes = 16;
inline constexpr std::size_t kInvokeKeyLength = 20;
// ZeroMQ's Z85 alphabet, in digit order.
inline constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kZ85Alphabet.size() == 85);

// Fills the buffer with random bytes; gives the OS error number when it cannot.
using RandomSource = std::function<std::optional<int>(std::span<std::uint8_t> buffer)>;

// The system's random source: getentropy, in requests of at most 256 bytes.
std::optional<int> system_random_bytes(std::span<std::uint8_t> buffer);

// Z85 in big-endian groups of four bytes, five digits per group.
std::string encode_z85(const std::array<std::uint8_t, kInvokeKeyBytes>& bytes);

// A failing source stops start-up with the "Csprng" failure.
std::string make_invoke_key();
std::string make_invoke_key(const RandomSource& random_source);

}  // namespace ozc
