#pragma once
// The host parser of the URL Standard: domains, IPv4, IPv6 and opaque hosts.

#include <string>
#include <string_view>
#include <variant>

#include "support/url.h"

namespace ozc::url_detail {

// Parses `input` (valid UTF-8, possibly percent-encoded) and gives the host's
// serialization. Hosts of non-special schemes are opaque.
std::variant<std::string, UrlError> parse_host(std::string_view input, bool is_opaque);

}  // namespace ozc::url_detail
