/*
 * Builds the fixed not-found answer and escapes request text for log lines one byte at a time,
 * cutting it at a byte limit.
 */
#include "bridge/app_asset_answer.h"

namespace ozc {

SchemeResponse app_asset_not_found() {
  SchemeResponse response;
  response.status = 404;
  response.content_type = "text/plain; charset=utf-8";
  response.body.assign(kAppAssetNotFoundText.begin(), kAppAssetNotFoundText.end());
  return response;
}

std::string escape_for_log(std::string_view text, std::size_t limit) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The check comes before byte `limit` is written: with limit 3, "abcd" gives "abc...", while
    // "abc" ends the loop and gets no "...".
    if (i == limit) return escaped + "...";
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      escaped.push_back(static_cast<char>(byte));
      continue;
    }
    escaped += "\\x";
    escaped.push_back(kHex[byte >> 4]);
    escaped.push_back(kHex[byte & 0xF]);
  }
  return escaped;
}

}  // namespace ozc
