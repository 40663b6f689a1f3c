/*
 * Tests for the page scripts the shell injects into each web view: their count and order, that
 * every template placeholder is filled, the layout of the combined initialisation script and the
 * plugin wrappers, and how labels are escaped. It also tests mapping X11 extra mouse buttons to
 * DOM button numbers and bitmasks, and the script that replays such a press in the page. Most
 * checks look for distinguishing substrings through contains. Exact text is compared only for the
 * bridge, the combined script and the plugin wrapper.
 */
#include "shell/page_scripts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bridge/page_names.h"
#include "definition/window_settings.h"

namespace ozc {
namespace {

// Passed as the bridge script; it must come back unchanged as the third injected script.
constexpr std::string_view kBridge = "/* bridge */ window.__bridge = 1;";

// The input aggregate is the window label, the bridge text and the prototype-freezing flag, in
// that order.
std::vector<PageScript> scripts_for(const std::string& window_label, const WindowSettings& settings,
                                    bool freeze_prototype = false) {
  return webview_page_scripts({window_label, kBridge, freeze_prototype}, settings);
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Matches exactly the prefix and suffix that wrap_plugin_script adds, as WrapsPluginScriptsExactly
// shows.
bool is_wrapped(const std::string& text) { return text.starts_with("(function () { ") && text.ends_with(" })();"); }

TEST(PageScripts, InjectionOrderAndMainFrameOnly) {
  const auto scripts = scripts_for("main", main_window_settings("Ostrel Zul Admin"));
  // Nine scripts in order: ipc setup, page-name marker, bridge, window and webview metadata, the
  // combined initialisation script, then four wrapped plugin scripts.
  ASSERT_EQ(scripts.size(), 9u);
  for (const PageScript& script : scripts) EXPECT_TRUE(script.main_frame_only);

  // What tells each script apart, in the order the page must meet them.
  EXPECT_TRUE(contains(scripts[0].text, "messageHandlers"));
  EXPECT_TRUE(contains(scripts[0].text, R"(Object.defineProperty(window, "ipc")"));
  EXPECT_TRUE(contains(scripts[1].text, page_names::kMarker));
  EXPECT_EQ(scripts[2].text, kBridge);
  EXPECT_TRUE(contains(scripts[3].text, "currentWebview"));
  EXPECT_EQ(scripts[4].text, combined_initialisation_script(false));
  // The marks for scripts 5 to 8, in order: path, event plugin object, drag-region attribute and
  // webview printing.
  const std::vector<std::string_view> plugin_marks = {R"("path")", page_names::kEventPluginObject,
                                                      page_names::kDragRegionAttribute, "plugin:webview|print"};
  for (std::size_t i = 0; i < plugin_marks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(is_wrapped(scripts[5 + i].text));
    EXPECT_TRUE(contains(scripts[5 + i].text, plugin_marks[i]));
  }
}

// No placeholder prefixed __NAME_ or __TEMPLATE_ may survive, with freezing either off or on.
TEST(PageScripts, EveryPlaceholderIsFilled) {
  for (bool freeze : {false, true}) {
    const auto scripts = scripts_for("main", main_window_settings("t"), freeze);
    for (std::size_t i = 0; i < scripts.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(contains(scripts[i].text, "__NAME_"));
      EXPECT_FALSE(contains(scripts[i].text, "__TEMPLATE_"));
    }
  }
  const std::string all = combined_initialisation_script(false);
  EXPECT_TRUE(contains(all, std::string("window.") + std::string(page_names::kPageObject)));
  EXPECT_TRUE(contains(all, page_names::kPatternProperty));
  EXPECT_TRUE(contains(all, page_names::kListenersFunction));
  EXPECT_TRUE(contains(all, page_names::kListenersObject));
}

TEST(PageScripts, CombinedScriptRunsItsPartsInOrderInOnePrivateScope) {
  const std::string off = combined_initialisation_script(false);
  // With freezing off, the freeze slot still holds a statement, just an empty one, so the wrapper
  // keeps the same layout.
  EXPECT_TRUE(off.starts_with("(function () {\n;\n"));  // prototype freezing: an empty statement
  EXPECT_TRUE(off.ends_with("})();\n"));
  EXPECT_FALSE(contains(off, "Object.freeze(Object.prototype)"));

  const std::vector<std::string_view> parts_in_order = {R"({"pattern":"brownfield"})", R"("ipc", {)", "convertFileSrc",
                                                        page_names::kListenersFunction};
  std::size_t previous = 0;
  for (std::string_view part : parts_in_order) {
    SCOPED_TRACE(part);
    const std::size_t at = off.find(part);
    // The ASSERT stops before comparing an npos position.
    ASSERT_NE(at, std::string::npos);
    // Strictly rising positions prove the order: pattern JSON, ipc property, convertFileSrc, then
    // the listeners function.
    EXPECT_GT(at, previous);
    previous = at;
  }

  const std::string on = combined_initialisation_script(true);
  // With freezing on, Object.prototype is frozen before any of the parts run.
  EXPECT_LT(on.find("Object.freeze(Object.prototype)"), on.find(R"({"pattern":"brownfield"})"));
}

TEST(PageScripts, CoreAndPathScriptsCarryThePlatformValues) {
  const std::string core = combined_initialisation_script(false);
  // The platform values baked into the scripts are macos, http, and the '/' and ':' path
  // separators.
  EXPECT_TRUE(contains(core, R"(const osName = "macos";)"));
  EXPECT_TRUE(contains(core, R"(const schemeWord = "http";)"));
  const auto scripts = scripts_for("main", main_window_settings("t"));
  EXPECT_TRUE(contains(scripts[5].text, R"({ sep: "/", delimiter: ":" })"));
}

TEST(PageScripts, LabelsAreWrittenAsJsonStrings) {
  WindowSettings settings = main_window_settings("t");
  settings.label = R"(web"view)";
  // The window label comes from the first argument and the webview label from settings.label. A
  // label that looks like a placeholder is not substituted again. A label with a quote is escaped
  // as a JSON string.
  const auto scripts = scripts_for("__TEMPLATE_webview_label__", settings);
  const std::string& metadata = scripts[3].text;
  EXPECT_TRUE(contains(metadata, R"(currentWindow: { label: "__TEMPLATE_webview_label__" })"));
  EXPECT_TRUE(contains(metadata, R"(currentWebview: { label: "web\"view" })"));
}

// The wrapper adds exactly "(function () { " and " })();" and leaves the body, including its
// trailing newline, untouched.
TEST(PageScripts, WrapsPluginScriptsExactly) { EXPECT_EQ(wrap_plugin_script("x();\n"), "(function () { x();\n })();"); }

// For the frontend address, the prepared page is a WebviewPage at that same address carrying the
// same scripts as scripts_for.
TEST(PageScripts, PreparedPageLoadsTheFrontendItselfForIndexHtml) {
  const Url frontend = *Url::parse_opt("https://console.example/");
  const WindowSettings settings = main_window_settings("t");
  auto page = prepare_webview_page({"main", kBridge, false}, settings, frontend);
  ASSERT_TRUE(std::holds_alternative<WebviewPage>(page));
  EXPECT_EQ(std::get<WebviewPage>(page).address.href(), "https://console.example/");
  EXPECT_EQ(std::get<WebviewPage>(page).scripts, scripts_for("main", settings));
}

TEST(OtherMouseButton, OnlyBackAndForwardButtonsAreTaken) {
  // X11 buttons 8 and 9 become DOM button 3 (back) and 4 (forward).
  EXPECT_EQ(page_button_of_x11_button(8), 3);
  EXPECT_EQ(page_button_of_x11_button(9), 4);
  // The usual buttons and the wheel buttons 4 and 5 are not taken.
  for (unsigned other : {1u, 2u, 3u, 4u, 5u, 10u}) EXPECT_EQ(page_button_of_x11_button(other), std::nullopt);
}

TEST(OtherMouseButton, ButtonsHeldAreTheBrowsersBitMask) {
  EXPECT_EQ(page_buttons({}), 0);
  // The bits are primary 1, secondary 2, auxiliary 4, back 8 and forward 16; for example,
  // secondary plus forward gives 2 + 16 = 18.
  EXPECT_EQ(page_buttons({.back = true}), 8);
  EXPECT_EQ(page_buttons({.forward = true}), 16);
  EXPECT_EQ(page_buttons({.primary = true, .secondary = true, .auxiliary = true, .back = true, .forward = true}), 31);
  EXPECT_EQ(page_buttons({.secondary = true, .forward = true}), 18);
}

TEST(OtherMouseButton, ScriptCarriesTheEvent) {
  OtherMouseButtonEvent event;
  event.press = false;
  event.button = 4;
  event.click_count = 2;
  // 17 = 1 + 16, so primary and forward are held.
  event.buttons = 17;
  event.client_x = 10.5;
  event.client_y = 20;
  event.screen_x = 110.5;
  // A not-a-number coordinate is written as 0 (see "screenY: 0,"), while 20 is written as 20.0.
  event.screen_y = std::nan("");
  event.ctrl = true;
  event.alt = true;
  const std::string script = other_mouse_button_script(event);
  EXPECT_FALSE(contains(script, "__TEMPLATE_"));
  for (std::string_view part :
       {R"(new MouseEvent("mouseup", {)", "document.elementFromPoint(10.5, 20.0)", "bubbles: true", "cancelable: true",
        "composed: true", "button: 4,", "buttons: 17,", "detail: 2,", "screenX: 110.5,", "screenY: 0,",
        "ctrlKey: true,", "metaKey: false,", "shiftKey: false,", "altKey: true,"}) {
    SCOPED_TRACE(part);
    EXPECT_TRUE(contains(script, part));
  }
  event.press = true;
  // press chooses mousedown; otherwise the event is mouseup.
  EXPECT_TRUE(contains(other_mouse_button_script(event), R"(new MouseEvent("mousedown", {)"));
}

}  // namespace
}  // namespace ozc
