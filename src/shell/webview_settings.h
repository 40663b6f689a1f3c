#pragma once
// What a window's web view is set to, as the page sees it: the engine's
// switches as a table, and the shell's own choices beside it. The window
// keeps its configured title (the page's title is not followed) and there are
// no zoom shortcuts: both are the absence of a handler, so nothing here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "definition/window_settings.h"

namespace ozc {

// One boolean property of the engine's settings object, by its property name.
struct EngineSwitch {
  std::string_view property;
  bool value = false;
  friend bool operator==(const EngineSwitch&, const EngineSwitch&) = default;
};

// When media may start playing without a user gesture.
enum class AutoplayPolicy {
  Allow,              // any media, sound included
  AllowWithoutSound,  // muted media only: the engine's default
  Deny,
};

struct WebviewSettings {
  std::vector<EngineSwitch> engine;       // applied in order
  std::optional<std::string> user_agent;  // absent: the engine's own
  AutoplayPolicy autoplay = AutoplayPolicy::AllowWithoutSound;
  // Cookies and storage kept in the application's persistent store, or, when
  // ephemeral, nowhere beyond the web view's life.
  bool ephemeral = false;
  bool draw_background = true;
  std::optional<Color> background_color;
  bool take_focus = true;  // the web view gets the focus and the window is presented
  friend bool operator==(const WebviewSettings&, const WebviewSettings&) = default;
};

WebviewSettings webview_settings_for(const WindowSettings& window);

}  // namespace ozc
