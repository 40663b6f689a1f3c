/*
 * Gives the address the build defines as OZC_CONSOLE_URL.
 */
#include "console_address.h"

namespace ozc {

std::string_view console_address() { return OZC_CONSOLE_URL; }

}  // namespace ozc
