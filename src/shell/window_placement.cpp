#include "shell/window_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ozc {

namespace {

double clamp_edge(double edge, std::optional<double> min, std::optional<double> max) {
  if (min) edge = std::max(edge, *min);
  if (max) edge = std::min(edge, *max);
  return edge;
}

// Held to the signed 32-bit range; the halving and the sum cannot overflow in 64 bits.
int32_t saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Start of a centred span: the halving truncates toward zero, so a work area
// smaller than the window puts the corner before the area's own.
int32_t centred_start(int32_t area_start, uint32_t area_length, uint32_t window_length) {
  const int64_t difference = static_cast<int64_t>(static_cast<int32_t>(area_length)) -
                             static_cast<int64_t>(static_cast<int32_t>(window_length));
  return saturate(difference / 2 + area_start);
}

PixelRect work_area_in_pixels(const PlacementInput& input, double scale) {
  const PointRect& b = input.display_bounds;
  if (!input.screen) {
    return {clamp_to_int32(round_half_away_from_zero(b.x * scale)),
            clamp_to_int32(round_half_away_from_zero(b.y * scale)),
            clamp_to_uint32(round_half_away_from_zero(b.width * scale)),
            clamp_to_uint32(round_half_away_from_zero(b.height * scale))};
  }
  const PointRect& f = input.screen->frame;
  const PointRect& v = input.screen->visible_frame;
  const double near_bx = round_half_away_from_zero(b.x * scale);
  const double near_by = round_half_away_from_zero(b.y * scale);
  const double x = round_half_away_from_zero(((v.x - f.x) + near_bx / scale) * scale);
  const double y = round_half_away_from_zero(((f.y + f.height) - (v.y + v.height) + near_by / scale) * scale);
  return {clamp_to_int32(x), clamp_to_int32(y), clamp_to_uint32(round_half_away_from_zero(v.width * scale)),
          clamp_to_uint32(round_half_away_from_zero(v.height * scale))};
}

}  // namespace

double round_half_away_from_zero(double value) { return std::round(value); }

int32_t clamp_to_int32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

uint32_t clamp_to_uint32(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(value);
}

Placement place_centred(const PlacementInput& input) {
  Placement placement;
  // A scale that is not a positive number would make every size meaningless.
  const bool usable_scale = input.screen && input.screen->scale > 0 && std::isfinite(input.screen->scale);
  placement.scale = usable_scale ? input.screen->scale : 1.0;
  const double scale = placement.scale;
  const WindowSizeRequest& size = input.size;
  const double width = clamp_edge(size.width, size.min_width, size.max_width);
  const double height = clamp_edge(size.height, size.min_height, size.max_height);
  placement.window_width = clamp_to_uint32(round_half_away_from_zero(width * scale));
  placement.window_height = clamp_to_uint32(round_half_away_from_zero(height * scale));
  placement.work_area = work_area_in_pixels(input, scale);
  placement.corner_x = centred_start(placement.work_area.x, placement.work_area.width, placement.window_width);
  placement.corner_y = centred_start(placement.work_area.y, placement.work_area.height, placement.window_height);
  placement.x = placement.corner_x / scale;
  placement.y = placement.corner_y / scale;
  return placement;
}

std::optional<PointPosition> centre_on_monitor(const std::optional<MonitorArea>& monitor,
                                               const WindowSizeRequest& size) {
  if (!monitor) return std::nullopt;
  // A monitor's work area is both its frame and its visible part here, and its
  // top-left origin is the display's: the general computation then reduces to it.
  PlacementInput input;
  input.screen = ScreenGeometry{monitor->scale, monitor->work_area, monitor->work_area};
  input.display_bounds = monitor->work_area;
  input.size = size;
  const Placement placement = place_centred(input);
  return PointPosition{placement.x, placement.y};
}

}  // namespace ozc
