#pragma once
// The settings record of one window: label, page, title, size, limits,
// position and the window's and web view's switches. Field order and
// defaults follow the window-settings reader (window_settings_reader.h);
// each field's comment gives its camelCase key.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "definition/page_address.h"
#include "support/url.h"

namespace ozc {

enum class TitleBarStyle { Standard, Transparent, Overlay };
enum class Theme { Light, Dark };
enum class ScrollBarStyle { Default, FluentOverlay };
enum class BackgroundThrottlingPolicy { Disabled, Suspend, Throttle };

// Margin kept free when a window is held inside its display.
struct OverflowMargin {
  uint32_t width = 0;
  uint32_t height = 0;
  friend bool operator==(const OverflowMargin&, const OverflowMargin&) = default;
};

// Either a plain on/off switch or a margin.
using OverflowRule = std::variant<bool, OverflowMargin>;

// A point in logical units.
struct LogicalPosition {
  double x = 0;
  double y = 0;
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// Window-effect settings; the effect and state names are kept as given, since
// nothing in this system applies them.
struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<Color> color;
  friend bool operator==(const WindowEffects&, const WindowEffects&) = default;
};

using DataStoreIdentifier = std::array<uint8_t, 16>;

// The title a window gets when its settings name none.
inline constexpr std::string_view kDefaultWindowTitle = "Untitled window";

struct WindowSettings {
  std::string label = "main";                                       // label
  bool create = true;                                               // create
  PageAddress url = AppRelativePath{"index.html"};                  // url
  std::optional<std::string> user_agent;                            // userAgent
  bool drag_drop_enabled = true;                                    // dragDropEnabled
  bool center = false;                                              // center
  std::optional<double> x;                                          // x
  std::optional<double> y;                                          // y
  double width = 800;                                               // width
  double height = 600;                                              // height
  std::optional<double> min_width;                                  // minWidth
  std::optional<double> min_height;                                 // minHeight
  std::optional<double> max_width;                                  // maxWidth
  std::optional<double> max_height;                                 // maxHeight
  std::optional<OverflowRule> prevent_overflow;                     // preventOverflow
  bool resizable = true;                                            // resizable
  bool maximizable = true;                                          // maximizable
  bool minimizable = true;                                          // minimizable
  bool closable = true;                                             // closable
  std::string title{kDefaultWindowTitle};                           // title
  bool fullscreen = false;                                          // fullscreen
  bool focus = true;                                                // focus
  bool focusable = true;                                            // focusable
  bool transparent = false;                                         // transparent
  bool maximized = false;                                           // maximized
  bool visible = true;                                              // visible
  bool decorations = true;                                          // decorations
  bool always_on_bottom = false;                                    // alwaysOnBottom
  bool always_on_top = false;                                       // alwaysOnTop
  bool visible_on_all_workspaces = false;                           // visibleOnAllWorkspaces
  bool content_protected = false;                                   // contentProtected
  bool skip_taskbar = false;                                        // skipTaskbar
  std::optional<std::string> window_classname;                      // windowClassname
  bool no_redirection_bitmap = false;                               // noRedirectionBitmap
  std::optional<Theme> theme;                                       // theme
  TitleBarStyle title_bar_style = TitleBarStyle::Standard;          // titleBarStyle
  std::optional<LogicalPosition> traffic_light_position;            // trafficLightPosition
  bool hidden_title = false;                                        // hiddenTitle
  bool accept_first_mouse = false;                                  // acceptFirstMouse
  std::optional<std::string> tabbing_identifier;                    // tabbingIdentifier
  std::optional<std::string> additional_browser_args;               // additionalBrowserArgs
  bool shadow = true;                                               // shadow
  std::optional<WindowEffects> window_effects;                      // windowEffects
  bool incognito = false;                                           // incognito
  std::optional<std::string> parent;                                // parent
  std::optional<Url> proxy_url;                                     // proxyUrl
  bool zoom_hotkeys_enabled = false;                                // zoomHotkeysEnabled
  bool browser_extensions_enabled = false;                          // browserExtensionsEnabled
  bool use_https_scheme = false;                                    // useHttpsScheme
  std::optional<bool> devtools;                                     // devtools
  std::optional<Color> background_color;                            // backgroundColor
  std::optional<BackgroundThrottlingPolicy> background_throttling;  // backgroundThrottling
  bool javascript_disabled = false;                                 // javascriptDisabled
  bool allow_link_preview = true;                                   // allowLinkPreview
  bool disable_input_accessory_view = false;                        // disableInputAccessoryView
  std::optional<std::string> data_directory;                        // dataDirectory
  std::optional<DataStoreIdentifier> data_store_identifier;         // dataStoreIdentifier
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;        // scrollBarStyle
  bool limit_navigations_to_app_bound_domains = false;              // limitNavigationsToAppBoundDomains
  std::optional<std::string> activity_name;                         // activityName
  std::optional<std::string> created_by_activity_name;              // createdByActivityName
  std::optional<std::string> requested_by_scene_identifier;         // requestedBySceneIdentifier
  bool general_autofill_enabled = true;                             // generalAutofillEnabled

  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The record of the window "main": the defaults but for its title, a
// 1280 x 820 content area no smaller than 380 x 600, centred.
WindowSettings main_window_settings(std::string title);

}  // namespace ozc
