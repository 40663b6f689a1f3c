#pragma once
// Texts written into page scripts: a JSON string, and the script literal
// that carries one ("JSON.parse('...')"), which the engine parses faster
// than the same value written as script source.

#include <cstddef>
#include <string>
#include <string_view>

namespace ozc {

// A quotation mark, the text, a quotation mark. Inside: \" and \\, the short
// escapes \b \t \n \f \r, \u00xx (lower-case hex) for the other control
// characters; every other byte, 0x7F and non-ASCII included, unchanged.
std::string json_string(std::string_view text);

// "JSON.parse('" + json_string(text) with a backslash before every backslash
// and apostrophe + "')".
std::string json_string_script_literal(std::string_view text);

// The length json_string_script_literal(text) would have, without making it.
std::size_t json_string_script_literal_size(std::string_view text);

}  // namespace ozc
