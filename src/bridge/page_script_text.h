#pragma once
// Page-script sources name page-visible things by placeholders
// ("__NAME_page_object__"); this puts in the real names.

#include <string>
#include <string_view>

namespace ozc {

// Replaces every occurrence of `placeholder`, left to right, without overlaps.
std::string replace_all(std::string_view text, std::string_view placeholder, std::string_view value);

// Puts every name of page_names::page_script_names() into the script.
std::string fill_page_names(std::string_view script);

}  // namespace ozc
