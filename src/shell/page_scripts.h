#pragma once
// The scripts a window's web view injects at the start of every document
// load, and the page it loads: what the web view is made with, before any
// engine object exists.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/url.h"

namespace ozc {

struct WindowSettings;

// One document-start script. Every script of the shell is for the main frame
// only, so frames inside a page get none of them.
struct PageScript {
  std::string text;
  bool main_frame_only = true;
  friend bool operator==(const PageScript&, const PageScript&) = default;
};

// What the page scripts of one web view are made from.
struct PageScriptInputs {
  std::string window_label;
  std::string_view bridge_script;  // rendered once per run by start-up
  bool freeze_prototype = false;   // the application's security switch
};

// The page scripts in injection order: message channel, marker, bridge,
// metadata, combined initialisation, then the path, event, window and webview
// plug-ins. No zoom-shortcut script and no page-wide scripts of the application.
std::vector<PageScript> webview_page_scripts(const PageScriptInputs& inputs, const WindowSettings& settings);

// The one private scope that runs prototype freezing, the pattern, `ipc`,
// the core script and the event initialisation, in that order.
std::string combined_initialisation_script(bool freeze_prototype);

// A plug-in's script as injected: run in a scope of its own.
std::string wrap_plugin_script(std::string_view script);

// The web view's page address and its scripts.
struct WebviewPage {
  Url address;
  std::vector<PageScript> scripts;
};

// `page_base` is the address app-relative pages resolve against. Fails only
// when the page address cannot be resolved.
std::variant<WebviewPage, UrlError> prepare_webview_page(const PageScriptInputs& inputs, const WindowSettings& settings,
                                                         const Url& page_base);

// A press or release of an extra mouse button over the web view.
struct OtherMouseButtonEvent {
  bool press = true;    // "mousedown", else "mouseup"
  int button = 3;       // the page's button number
  int click_count = 1;  // the event's `detail`
  int buttons = 0;      // the buttons held down (`page_buttons`), this one included while pressed
  double client_x = 0;  // in the page's coordinates
  double client_y = 0;
  double screen_x = 0;
  double screen_y = 0;
  bool ctrl = false;
  bool meta = false;
  bool shift = false;
  bool alt = false;
};

// The page's button number of an X11 button the engine would turn into a
// back or forward navigation (8 and 9); none for other buttons.
std::optional<int> page_button_of_x11_button(unsigned x11_button);

// The mouse buttons held down as the event happens.
struct HeldButtons {
  bool primary = false;
  bool secondary = false;
  bool auxiliary = false;  // the middle button
  bool back = false;
  bool forward = false;
};

// The page's `buttons` bit mask: primary 1, secondary 2, auxiliary 4, back 8, forward 16.
int page_buttons(const HeldButtons& held);

// A script that dispatches the event, synthetic, bubbling, cancelable and
// composed, on the element under the pointer.
std::string other_mouse_button_script(const OtherMouseButtonEvent& event);

}  // namespace ozc
