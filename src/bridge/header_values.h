#pragma once
// Request headers of a page call and the value rules that the scheme reader
// and the channel plug-in share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ozc {

struct Header {
  std::string name;
  std::string value;
  friend bool operator==(const Header&, const Header&) = default;
};

// Headers in arrival order. Names compare without regard to ASCII case, as
// HTTP header names do; a lookup gives the first header of that name.
class HeaderList {
 public:
  HeaderList() = default;
  HeaderList(std::initializer_list<Header> headers) : headers_(headers) {}

  void add(std::string name, std::string value);
  // Replaces every header of that name with one header (used where names are unique).
  void set(std::string name, std::string value);
  const std::string* find(std::string_view name) const;
  const std::vector<Header>& entries() const { return headers_; }
  bool empty() const { return headers_.empty(); }

  friend bool operator==(const HeaderList&, const HeaderList&) = default;

 private:
  std::vector<Header> headers_;
};

// Printable ASCII (0x20 to 0x7E) or tab: a value that reads as a plain string.
bool is_printable_header_value(std::string_view value);

// Digits only, one leading "+" allowed, at most 4294967295; empty fails.
std::optional<std::uint32_t> parse_decimal_u32(std::string_view text);

// A header name is a non-empty HTTP token.
bool is_valid_header_name(std::string_view name);
// A header value holds no control character but tab, and no DEL.
bool is_valid_header_value(std::string_view value);

// An HTTP token character (RFC 9110 tchar).
bool is_token_char(char c);

// `text` without the spaces and tabs (HTTP's optional white space) around it.
std::string_view trim_optional_whitespace(std::string_view text);

}  // namespace ozc
