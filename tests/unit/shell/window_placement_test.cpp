#include "shell/window_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace ozc {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const WindowSizeRequest kMain{1280, 820, 380, 600, std::nullopt, std::nullopt};

ScreenGeometry screen(double scale, PointRect frame, PointRect visible) { return {scale, frame, visible}; }

TEST(PlaceCentred, Cases) {
  // A table of cases, kept as written.
  // clang-format off
  const struct {
    std::string name;
    PlacementInput input;
    uint32_t window_width, window_height;
    PixelRect work_area;
    int32_t corner_x, corner_y;
    double x, y;
  } cases[] = {
      {"plain screen", {screen(1, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}), {0, 0, 1920, 1080}, kMain},
       1280, 820, {0, 0, 1920, 1080}, 320, 130, 320, 130},
      // Menu bar 25 points on top, Dock 70 at the bottom; the origin of F and V is bottom-left.
      {"scale 2 with menu bar and dock", {screen(2, {0, 0, 1440, 900}, {0, 70, 1440, 805}), {0, 0, 1440, 900}, kMain},
       2560, 1640, {0, 50, 2880, 1610}, 160, 35, 80, 17.5},
      // −241 / 2 truncates to −120, so the corner lies before the work area's.
      {"work area smaller than the window", {screen(1, {0, 0, 1039, 579}, {0, 0, 1039, 579}), {0, 0, 1039, 579}, kMain},
       1280, 820, {0, 0, 1039, 579}, -120, -120, -120, -120},
      {"no screen: the display's bounds at scale 1", {std::nullopt, {100, 50, 1600, 900}, kMain},
       1280, 820, {100, 50, 1600, 900}, 260, 90, 260, 90},
      {"not-a-number origin gives 0", {screen(1, {0, 0, 1920, 1080}, {kNaN, 0, 1920, 1080}), {0, 0, 1920, 1080}, kMain},
       1280, 820, {0, 0, 1920, 1080}, 320, 130, 320, 130},
      {"not-a-number size gives 0", {screen(1, {0, 0, 1920, 1080}, {0, 0, kNaN, 1080}), {0, 0, 1920, 1080}, kMain},
       1280, 820, {0, 0, 0, 1080}, -640, 130, -640, 130},
      // A second display left of the primary one: B.x = −0.5 rounds away from zero.
      {"negative half rounds away from zero", {screen(1, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}), {-0.5, 0, 1920, 1080}, kMain},
       1280, 820, {-1, 0, 1920, 1080}, 319, 130, 319, 130},
      // 383 × 1.5 = 574.5 → 575 (not 574 as rounding to even would give); 100 is held to the minimum 600.
      {"minimum and half rounding at scale 1.5",
       {screen(1.5, {0, 0, 1280, 720}, {0, 0, 1280, 720}), {0, 0, 1280, 720}, {383, 100, 380, 600, std::nullopt, std::nullopt}},
       575, 900, {0, 0, 1920, 1080}, 672, 90, 448, 60},
      {"maximum and the size clamp",
       {screen(1, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}), {0, 0, 1920, 1080}, {1e12, 5000, std::nullopt, std::nullopt, std::nullopt, 1000}},
       4294967295u, 1000, {0, 0, 1920, 1080}, 960, 40, 960, 40},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Placement placement = place_centred(c.input);
    EXPECT_EQ(placement.window_width, c.window_width);
    EXPECT_EQ(placement.window_height, c.window_height);
    EXPECT_EQ(placement.work_area, c.work_area);
    EXPECT_EQ(placement.corner_x, c.corner_x);
    EXPECT_EQ(placement.corner_y, c.corner_y);
    EXPECT_DOUBLE_EQ(placement.x, c.x);
    EXPECT_DOUBLE_EQ(placement.y, c.y);
  }
}

TEST(PlacementClamps, HoldValuesToTheirRanges) {
  EXPECT_EQ(clamp_to_int32(kNaN), 0);
  EXPECT_EQ(clamp_to_int32(3e9), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(clamp_to_int32(-3e9), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(clamp_to_uint32(kNaN), 0u);
  EXPECT_EQ(clamp_to_uint32(-5), 0u);
  EXPECT_EQ(clamp_to_uint32(5e9), 4294967295u);
  EXPECT_EQ(round_half_away_from_zero(2.5), 3);
  EXPECT_EQ(round_half_away_from_zero(-2.5), -3);
}

TEST(CentreOnMonitor, CentresTheWholeWindowInLogicalPixels) {
  // 847 = the content height plus a menu bar; (1080 − 847) / 2 truncates to 116.
  const WindowSizeRequest with_menu_bar{1280, 847, 380, 627, std::nullopt, std::nullopt};
  EXPECT_EQ(centre_on_monitor(MonitorArea{{0, 0, 1920, 1080}, 1}, with_menu_bar), (PointPosition{320, 116}));
  // A second monitor to the right, with a panel of 32 on top.
  EXPECT_EQ(centre_on_monitor(MonitorArea{{1920, 32, 1920, 1048}, 1}, kMain), (PointPosition{2240, 146}));
  // Scale 2: a 960 × 540 work area is smaller than the window.
  EXPECT_EQ(centre_on_monitor(MonitorArea{{0, 0, 960, 540}, 2}, kMain), (PointPosition{-160, -140}));
  EXPECT_EQ(centre_on_monitor(std::nullopt, kMain), std::nullopt);
}

}  // namespace
}  // namespace ozc
