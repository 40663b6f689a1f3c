/*
 * Lowers ASCII letters in a copied string and compares two strings ignoring ASCII case; every
 * other byte must match exactly.
 */
#include "support/ascii.h"

#include <algorithm>

namespace ozc {

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = ascii_lower(c);
  return lowered;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace ozc
