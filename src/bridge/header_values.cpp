/*
 * Keeps headers as an ordered vector searched linearly without regard to ASCII case, and provides
 * the character checks and the decimal parser applied to header names and values.
 */
#include "bridge/header_values.h"

#include <algorithm>
#include <cstring>

#include "support/ascii.h"

namespace ozc {

void HeaderList::add(std::string name, std::string value) { headers_.push_back({std::move(name), std::move(value)}); }

void HeaderList::set(std::string name, std::string value) {
  // Every match is removed first, so the new header goes to the end of the list, not to the old
  // position.
  std::erase_if(headers_, [&](const Header& h) { return equals_ignoring_ascii_case(h.name, name); });
  add(std::move(name), std::move(value));
}

const std::string* HeaderList::find(std::string_view name) const {
  for (const Header& header : headers_)
    if (equals_ignoring_ascii_case(header.name, name)) return &header.value;
  return nullptr;
}

bool is_printable_header_value(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 0x20 && byte <= 0x7E);
  });
}

std::optional<std::uint32_t> parse_decimal_u32(std::string_view text) {
  // Only one sign is stripped: "++5" fails at the second '+' inside the digit loop.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // "4294967296" reaches 4294967296 on its last digit and fails, while "4294967295" passes;
    // leading zeros are accepted.
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Stop before the product can overflow on a long run of digits.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

bool is_token_char(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  // The '\0' check is needed because strchr also finds the string's terminator.
  return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool is_valid_header_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), is_token_char);
}

bool is_valid_header_value(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    // Unlike the printable check, bytes 0x80 and above pass here.
    return byte == '\t' || (byte >= 0x20 && byte != 0x7F);
  });
}

std::string_view trim_optional_whitespace(std::string_view text) {
  const auto is_space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace ozc
