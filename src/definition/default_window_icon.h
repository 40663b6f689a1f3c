#pragma once
// The program's own 32 x 32 window icon, compiled in. The pixels come from
// tools/make_icons.py, the same drawing as the bundle icons under icons/.

#include <cstddef>
#include <cstdint>
#include <span>

namespace ozc {

inline constexpr uint32_t kDefaultWindowIconSize = 32;  // width and height
inline constexpr std::size_t kDefaultWindowIconBytes = std::size_t{kDefaultWindowIconSize} * kDefaultWindowIconSize * 4;

// RGBA, rows from the top, every pixel opaque; constant data of the program.
std::span<const uint8_t, kDefaultWindowIconBytes> default_window_icon_pixels();

}  // namespace ozc
