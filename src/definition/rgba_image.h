#pragma once
// A raw image: 8-bit RGBA pixels, rows from the top, each row left to right.

#include <algorithm>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace ozc {

struct RgbaImage {
  // Either the program's constant data or a block of its own;
  // width * height * 4 bytes.
  std::variant<std::span<const uint8_t>, std::vector<uint8_t>> pixels;
  uint32_t width = 0;
  uint32_t height = 0;

  std::span<const uint8_t> bytes() const {
    return std::visit([](const auto& block) { return std::span<const uint8_t>(block); }, pixels);
  }

  // Equal images have the same size and pixels, wherever the pixels live.
  friend bool operator==(const RgbaImage& a, const RgbaImage& b) {
    return a.width == b.width && a.height == b.height && std::ranges::equal(a.bytes(), b.bytes());
  }
};

}  // namespace ozc
