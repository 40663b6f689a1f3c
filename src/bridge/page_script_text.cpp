/*
 * Puts the real page names into page-script sources by plain text replacement, one placeholder
 * after another in the order page_script_names() lists them.
 */
#include "bridge/page_script_text.h"

#include "bridge/page_names.h"

namespace ozc {

std::string replace_all(std::string_view text, std::string_view placeholder, std::string_view value) {
  std::string result;
  result.reserve(text.size());
  std::size_t position = 0;
  // An empty placeholder would match at every position, so the loop never runs and the text comes
  // back unchanged.
  while (!placeholder.empty()) {
    const std::size_t found = text.find(placeholder, position);
    if (found == std::string_view::npos) break;
    result.append(text, position, found - position);
    result.append(value);
    position = found + placeholder.size();
  }
  result.append(text, position);
  return result;
}

std::string fill_page_names(std::string_view script) {
  std::string filled(script);
  for (const auto& [placeholder, name] : page_names::page_script_names())
    filled = replace_all(filled, placeholder, name);
  return filled;
}

}  // namespace ozc
