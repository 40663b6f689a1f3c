#pragma once
// Where a centred window opens: a pure computation over the screen's geometry.

#include <cstdint>
#include <optional>

namespace ozc {

struct PointRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// A rectangle in device pixels, top-left origin.
struct PixelRect {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;

  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The screen that shows the display.
struct ScreenGeometry {
  double scale = 1.0;
  PointRect frame;          // F: points, bottom-left origin
  PointRect visible_frame;  // V: F without the menu bar and the Dock, same origin
};

// The window's wanted size and its limits, in points.
struct WindowSizeRequest {
  double width = 0;
  double height = 0;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
};

struct PlacementInput {
  std::optional<ScreenGeometry> screen;  // absent when no screen shows the display
  PointRect display_bounds;              // B: points, top-left origin
  WindowSizeRequest size;
};

struct Placement {
  double scale = 1.0;
  uint32_t window_width = 0;   // device pixels
  uint32_t window_height = 0;  // device pixels
  PixelRect work_area;
  int32_t corner_x = 0;  // device pixels
  int32_t corner_y = 0;
  double x = 0;  // points, top-left origin
  double y = 0;
};

// The nearest whole number, halves away from zero.
double round_half_away_from_zero(double value);
// Held to the signed 32-bit range; not-a-number gives 0.
int32_t clamp_to_int32(double value);
// Held to 0 … 4294967295; not-a-number gives 0.
uint32_t clamp_to_uint32(double value);

Placement place_centred(const PlacementInput& input);

// A monitor as GTK reports it: its work area in logical pixels (top-left
// origin) and its scale factor.
struct MonitorArea {
  PointRect work_area;
  double scale = 1.0;
};

struct PointPosition {
  double x = 0;
  double y = 0;

  friend bool operator==(const PointPosition&, const PointPosition&) = default;
};

// The top-left corner, in logical pixels, that centres the window on the
// monitor, computed as `place_centred` does; absent without a monitor, when
// the window manager's own placement stands.
std::optional<PointPosition> centre_on_monitor(const std::optional<MonitorArea>& monitor,
                                               const WindowSizeRequest& size);

}  // namespace ozc
