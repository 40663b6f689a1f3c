#pragma once
// OZC_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer, which takes
// SIGSEGV and stack overflows itself and reports them its own way. GCC and
// clang tell of it differently.

#if defined(__SANITIZE_ADDRESS__)
#define OZC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OZC_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef OZC_ADDRESS_SANITIZER
#define OZC_ADDRESS_SANITIZER 0
#endif
