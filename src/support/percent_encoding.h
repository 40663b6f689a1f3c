#pragma once
// Percent-encoding helpers shared by the URL parser's parts.

#include <string>
#include <string_view>

namespace ozc::url_detail {

// The encode sets of the URL Standard; each one contains the sets above it.
enum class EncodeSet {
  kC0Control,
  kFragment,
  kQuery,
  kSpecialQuery,
  kPath,
  kUserinfo,
};

// Appends `bytes` (UTF-8) to `out`, writing every byte of the set (and every
// non-ASCII byte) as %XX.
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set);

// Replaces each valid %XX by its byte; anything else is kept as it stands.
std::string percent_decode(std::string_view input);

bool is_ascii_hex_digit(char c);
int hex_value(char c);  // -1 when `c` is not a hex digit

}  // namespace ozc::url_detail
