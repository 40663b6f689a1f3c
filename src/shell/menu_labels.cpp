/*
 * Prepares menu text for display: strips mnemonic markers, and builds labels of a word followed by
 * the application's name. The composed label doubles each "&" so that strip_mnemonic later shows
 * it once.
 */
#include "shell/menu_labels.h"

#include <cstddef>

#include "support/utf8.h"

namespace ozc {

namespace {

// True only for the code points listed here.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string strip_mnemonic(std::string_view label) {
  std::string shown;
  shown.reserve(label.size());
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] != '&') {
      shown += label[i];
      continue;
    }
    // "&&" is an escaped "&"; a lone marker is simply dropped.
    if (i + 1 < label.size() && label[i + 1] == '&') {
      shown += '&';
      ++i;
    }
  }
  return shown;
}

std::string_view trim_unicode_white_space(std::string_view text) {
  // `begin` stays at the size as a "not found yet" mark. `end` follows just past the last
  // non-blank character.
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t at = 0; at < text.size();) {
    const DecodedChar c = decode_utf8_at(text, at);
    // Bytes that do not decode to a code point count as text, so they are never trimmed.
    if (!c.code_point || !is_white_space(*c.code_point)) {
      if (begin == text.size()) begin = at;
      end = at + c.length;
    }
    at += c.length;
  }
  // An empty text or an all-blank one leaves begin at the size and end at 0, which gives an empty
  // view.
  if (begin >= end) return {};
  return text.substr(begin, end - begin);
}

// For example, "Quit" with the name " My&App " gives "Quit My&&App", which strip_mnemonic shows as
// "Quit My&App".
std::string compose_app_named_label(std::string_view word, std::optional<std::string_view> app_name) {
  const std::string_view name = app_name ? trim_unicode_white_space(*app_name) : std::string_view{};
  std::string label(word);
  if (name.empty()) return label;
  label += ' ';
  for (char c : name) {
    label += c;
    if (c == '&') label += '&';
  }
  return label;
}

}  // namespace ozc
