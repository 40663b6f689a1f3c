#pragma once
// Errors of the window shell, written in their diagnostic form:
// the kind's name, then its details in parentheses ("Csprng(Input/output error (os error 5))").

#include <string>
#include <vector>

namespace ozc {

struct ShellError {
  std::string kind;                // "Csprng", "Gtk", ...
  std::string details;             // empty when the kind has none
  std::vector<ShellError> nested;  // errors this one wraps, written the same way

  // Kind, then "(" details and nested errors ")" when there are any.
  std::string diagnostic() const;
};

}  // namespace ozc
