/*
 * Tests webview_settings_for, which turns WindowSettings into the engine's ordered switch list and
 * the web view's other options. It checks the main window's values exactly and how each window
 * field changes them.
 */
#include "shell/webview_settings.h"

#include <gtest/gtest.h>

namespace ozc {
namespace {

TEST(WebviewSettings, MainWindowTable) {
  const WebviewSettings settings = webview_settings_for(main_window_settings("Ostrel Zul Admin"));
  // Compared as a whole vector, so the order of the switches matters as well as their values.
  const std::vector<EngineSwitch> expected = {
      {"enable-javascript", true},
      {"media-playback-requires-user-gesture", false},
      {"enable-fullscreen", true},
      {"enable-tabs-to-links", true},
      {"enable-back-forward-navigation-gestures", false},
      {"enable-developer-extras", false},
  };
  EXPECT_EQ(settings.engine, expected);
  // Audible media too: the engine's own default would play muted media only.
  EXPECT_EQ(settings.autoplay, AutoplayPolicy::Allow);
  EXPECT_FALSE(settings.user_agent.has_value());
  EXPECT_FALSE(settings.ephemeral);
  EXPECT_TRUE(settings.draw_background);
  EXPECT_FALSE(settings.background_color.has_value());
  EXPECT_TRUE(settings.take_focus);
}

TEST(WebviewSettings, FollowsTheWindowsSwitches) {
  WindowSettings window;
  window.javascript_disabled = true;
  window.user_agent = "agent/1";
  window.incognito = true;
  window.transparent = true;
  window.background_color = Color{1, 2, 3, 4};
  window.visible = false;
  window.devtools = true;
  const WebviewSettings settings = webview_settings_for(window);
  EXPECT_EQ(settings.engine.front(), (EngineSwitch{"enable-javascript", false}));
  // The window asks for devtools, yet developer extras stay off.
  EXPECT_EQ(settings.engine.back(), (EngineSwitch{"enable-developer-extras", false}));  // never an inspector
  EXPECT_EQ(settings.user_agent, "agent/1");
  EXPECT_TRUE(settings.ephemeral);
  // A transparent window draws no background, and its background colour is passed through as
  // given.
  EXPECT_FALSE(settings.draw_background);
  EXPECT_EQ(settings.background_color, (Color{1, 2, 3, 4}));
  EXPECT_FALSE(settings.take_focus);  // focus needs a visible web view
}

}  // namespace
}  // namespace ozc
