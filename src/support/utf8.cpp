/*
 * Decodes UTF-8 one character at a time, using byte ranges that reject overlong forms, surrogates
 * and values past U+10FFFF. is_valid_utf8 stops at the first error. utf8_lossy copies each valid
 * character's bytes and writes one U+FFFD per error.
 */
#include "support/utf8.h"

namespace ozc {

DecodedChar decode_utf8_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  // The number of continuation bytes and the range the first of them may take;
  // the narrowed ranges shut out overlong forms, surrogates and values past U+10FFFF.
  std::size_t continuations = 0;
  char32_t code_point = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1, code_point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2, code_point = lead & 0x0Fu;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3, code_point = lead & 0x07u;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    // Lone continuation bytes and the leads 0x80–0xC1 and 0xF5–0xFF are one-byte errors.
    return {std::nullopt, 1};
  }
  std::size_t length = 1;
  while (length <= continuations) {
    // A sequence cut off by the end covers the bytes read so far: "\xE2\x82" at the end gives
    // length 2.
    if (at + length >= text.size()) return {std::nullopt, length};
    const auto next = static_cast<unsigned char>(text[at + length]);
    // The out-of-range byte is not taken and starts the next decode. "\xE0\x80" therefore gives
    // two errors of length 1.
    if (next < lower || next > upper) return {std::nullopt, length};
    code_point = (code_point << 6) | (next & 0x3Fu);
    // Only the first continuation byte has a narrowed range; the later ones take the full
    // 0x80–0xBF.
    lower = 0x80;
    upper = 0xBF;
    ++length;
  }
  return {code_point, length};
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const DecodedChar c = decode_utf8_at(text, at);
    if (!c.code_point) return false;
    at += c.length;
  }
  return true;
}

std::string utf8_lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const DecodedChar c = decode_utf8_at(text, at);
    if (c.code_point) {
      out.append(text.substr(at, c.length));
    } else {
      out += "\xEF\xBF\xBD";
    }
    at += c.length;
  }
  return out;
}

}  // namespace ozc
