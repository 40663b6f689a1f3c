#pragma once
// Byte-wise glob matching in the manner of fnmatch(3) without flags: "*" any
// run of bytes, "?" one byte, "[...]" a byte set ("!" or "^" negates, ranges,
// "[:alpha:]"-style ASCII classes), "\" escapes. Independent of the locale.

#include <string_view>

namespace ozc {

bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace ozc
