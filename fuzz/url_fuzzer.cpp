// Feeds arbitrary text to the address parser, alone and against a base, and
// to the URL-pattern compiler. A parsed address must serialize to printable
// ASCII that parses back to itself; a compiled pattern must not crash on a match.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "definition/url_pattern.h"
#include "support/url.h"

namespace {

void check_round_trip(const ozc::Url& url) {
  for (char c : url.href()) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) __builtin_trap();
  }
  const std::optional<ozc::Url> again = ozc::Url::parse_opt(url.href());
  if (!again || again->href() != url.href()) __builtin_trap();
  (void)url.origin();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ozc::Url base = *ozc::Url::parse_opt("https://console.example/app/index.html?q#f");
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (const auto url = ozc::Url::parse_opt(input)) check_round_trip(*url);
  if (const auto url = ozc::Url::parse_opt(input, &base)) check_round_trip(*url);

  auto pattern = ozc::UrlPattern::parse(input);
  if (const auto* compiled = std::get_if<ozc::UrlPattern>(&pattern)) (void)compiled->matches(base);
  return 0;
}
