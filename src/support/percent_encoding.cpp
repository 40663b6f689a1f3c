/*
 * Percent-encodes bytes against the URL Standard's encode sets and decodes %XX escapes. in_set
 * decides membership, append_percent_encoded writes each member byte as two uppercase hex digits,
 * and percent_decode reverses that, keeping malformed escapes as they are.
 */
#include "support/percent_encoding.h"

namespace ozc::url_detail {
namespace {

bool in_set(unsigned char c, EncodeSet set) {
  // Bytes below 0x20 and from 0x7F up belong to every set, so DEL and all non-ASCII bytes are
  // always encoded.
  if (c < 0x20 || c > 0x7E) return true;
  if (set == EncodeSet::kC0Control) return false;
  if (set == EncodeSet::kFragment) return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
  // Each set from kQuery on shares these five characters; the switch adds only what each set has
  // beyond them.
  if (c == ' ' || c == '"' || c == '#' || c == '<' || c == '>') return true;
  switch (set) {
    case EncodeSet::kQuery:
      return false;
    case EncodeSet::kSpecialQuery:
      return c == '\'';
    case EncodeSet::kPath:
      return c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
    case EncodeSet::kUserinfo:
      return c == '?' || c == '^' || c == '`' || c == '{' || c == '}' || c == '/' || c == ':' || c == ';' || c == '=' ||
             c == '@' || (c >= '[' && c <= '^') || c == '|';
    default:
      return false;
  }
}

}  // namespace

bool is_ascii_hex_digit(char c) { return hex_value(c) >= 0; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (!in_set(c, set)) {
      out += ch;
      continue;
    }
    out += '%';
    // The high nibble, then the low one: byte 0xE9 gives "%E9".
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
  }
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    // A '%' needs two hex digits after it: "%2F" becomes '/', while "%2", a trailing "%" or "%zz"
    // are copied unchanged.
    if (input[i] == '%' && i + 2 < input.size() && hex_value(input[i + 1]) >= 0 && hex_value(input[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2]));
      i += 2;
      continue;
    }
    out += input[i];
  }
  return out;
}

}  // namespace ozc::url_detail
