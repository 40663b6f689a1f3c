#pragma once
// UTF-8 read the one way the whole program reads it: overlong forms,
// surrogates and values past U+10FFFF are errors, and each error covers the
// maximal subpart of a sequence (a lead byte and the continuation bytes that
// could still have completed it), as in the Encoding Standard's decoder.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ozc {

struct DecodedChar {
  std::optional<char32_t> code_point;  // absent where the bytes form no character
  std::size_t length;                  // bytes taken: the character, or the error's subpart (at least one)
};

// The character that starts at byte `at`, which must lie inside `text`.
DecodedChar decode_utf8_at(std::string_view text, std::size_t at);

bool is_valid_utf8(std::string_view text);

// `text` with each error replaced by U+FFFD, so that the result is always valid UTF-8.
std::string utf8_lossy(std::string_view text);

}  // namespace ozc
