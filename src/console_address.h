#pragma once
#include <string_view>

namespace ozc {

// The administration console's address, fixed when the program is built.
std::string_view console_address();

}  // namespace ozc
