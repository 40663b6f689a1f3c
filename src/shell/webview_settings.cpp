#include "shell/webview_settings.h"

namespace ozc {

WebviewSettings webview_settings_for(const WindowSettings& window) {
  WebviewSettings settings;
  settings.engine = {
      {"enable-javascript", !window.javascript_disabled},
      // Media starts without a click and may go full screen.
      {"media-playback-requires-user-gesture", false},
      {"enable-fullscreen", true},
      // Tab reaches links as well as form fields.
      {"enable-tabs-to-links", true},
      // No swipe back and forward; navigation is the page's own.
      {"enable-back-forward-navigation-gestures", false},
      // No web inspector, whatever the window asks: the shell offers no developer tools.
      {"enable-developer-extras", false},
  };
  // Without a gesture audible media plays too, not muted media only.
  settings.autoplay = AutoplayPolicy::Allow;
  settings.user_agent = window.user_agent;
  settings.ephemeral = window.incognito;
  settings.draw_background = !window.transparent;
  settings.background_color = window.background_color;
  settings.take_focus = window.focus && window.visible;
  return settings;
}

}  // namespace ozc
