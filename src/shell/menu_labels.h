#pragma once
// How menu texts reach the screen: mnemonic markers removed, and the
// About/Hide/Quit labels composed from the application's name.

#include <optional>
#include <string>
#include <string_view>

namespace ozc {

// "&&" gives one "&"; a single "&" is dropped and the character after it kept;
// a trailing "&" is dropped.
std::string strip_mnemonic(std::string_view label);

// Removes leading and trailing characters with the Unicode White_Space
// property. Bytes that are not valid UTF-8 count as text, never as blanks.
std::string_view trim_unicode_white_space(std::string_view text);

// `word` alone when the name is absent or blank; otherwise the word, a blank
// and the trimmed name with every "&" doubled, so that stripping shows it once.
// The result still carries mnemonic markers.
std::string compose_app_named_label(std::string_view word, std::optional<std::string_view> app_name);

}  // namespace ozc
