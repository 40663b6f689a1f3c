#include "bridge/script_literal.h"

namespace ozc {

namespace {

constexpr std::string_view kLiteralHead = "JSON.parse('";
constexpr std::string_view kLiteralTail = "')";

// The escape of one byte inside a JSON string, or empty when it goes in unchanged.
std::string_view short_escape(unsigned char byte) {
  switch (byte) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case 0x08:
      return "\\b";
    case 0x09:
      return "\\t";
    case 0x0A:
      return "\\n";
    case 0x0C:
      return "\\f";
    case 0x0D:
      return "\\r";
    default:
      return {};
  }
}

}  // namespace

std::string json_string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (auto escape = short_escape(byte); !escape.empty()) {
      out.append(escape);
    } else if (byte < 0x20) {
      out.append("\\u00");
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
  return out;
}

std::string json_string_script_literal(std::string_view text) {
  const std::string json = json_string(text);
  std::string out;
  out.reserve(json.size() + kLiteralHead.size() + kLiteralTail.size() + 16);
  out.append(kLiteralHead);
  for (char c : json) {
    if (c == '\\' || c == '\'') out.push_back('\\');
    out.push_back(c);
  }
  out.append(kLiteralTail);
  return out;
}

std::size_t json_string_script_literal_size(std::string_view text) {
  // Each byte's share: its JSON-string form, with every backslash and apostrophe doubled.
  std::size_t size = kLiteralHead.size() + kLiteralTail.size() + 2;  // the quotation marks
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\\')
      size += 4;  // two backslashes, each doubled
    else if (!short_escape(byte).empty())
      size += 3;  // backslash doubled, then the quotation mark or letter
    else if (byte < 0x20)
      size += 7;  // the \u00xx form with its backslash doubled
    else if (byte == '\'')
      size += 2;  // a backslash before the apostrophe
    else
      size += 1;
  }
  return size;
}

}  // namespace ozc
