/*
 * Writes a ShellError recursively as its kind, followed by its details and nested errors in
 * parentheses, separated by commas.
 */
#include "runtime/shell_error.h"

namespace ozc {

std::string ShellError::diagnostic() const {
  std::string inner = details;
  for (const ShellError& error : nested) {
    if (!inner.empty()) inner += ", ";
    inner += error.diagnostic();
  }
  return inner.empty() ? kind : kind + "(" + inner + ")";
}

}  // namespace ozc
