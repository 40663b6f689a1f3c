// Running out of memory while parsing is not a parse failure: std::bad_alloc
// leaves Url::parse, so that it reaches the run time's out-of-memory handling.
// This file replaces the global allocation functions to fail on demand.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "support/url.h"

namespace {

// How many more allocations succeed before one fails; negative: all succeed.
std::atomic<long> allocations_left{-1};

void* allocate(std::size_t size) {
  if (allocations_left.load() >= 0 && allocations_left.fetch_sub(1) == 0) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace ozc {
namespace {

// Fails the first allocation, then the second, and so on, until a parse needs
// fewer allocations than allowed; every failing one must throw std::bad_alloc.
TEST(UrlMemory, AllocationFailureLeavesTheParser) {
  const Url base = Url::parse_opt("https://console.example/app/index.html").value();
  for (const std::string input : {"https://b\xC3\xBC"
                                  "cher.example:8443/a/../b?q#f",
                                  "../x/y^z?q", "mailto:a@b"}) {
    bool finished = false;
    for (long allowed = 0; !finished && allowed < 10000; ++allowed) {
      allocations_left = allowed;
      try {
        const auto result = Url::parse(input, &base);
        allocations_left = -1;
        ASSERT_TRUE(std::holds_alternative<Url>(result))
            << input << " with " << allowed << " allocations allowed: " << std::get<UrlError>(result).reason;
        finished = true;
      } catch (const std::bad_alloc&) {
        allocations_left = -1;
      }
    }
    EXPECT_TRUE(finished) << input;
  }
}

}  // namespace
}  // namespace ozc
