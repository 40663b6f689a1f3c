#include "definition/window_settings_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "definition/window_settings.h"

namespace ozc {
namespace {

using json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Documents may hold texts that are not UTF-8; show them without throwing.
std::string show(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

WindowSettings read_ok(const json& document) {
  auto result = read_window_settings(document);
  if (auto* error = std::get_if<WindowSettingsError>(&result)) {
    ADD_FAILURE() << "unexpected error for " << show(document) << ": " << error->message;
    return {};
  }
  return std::get<WindowSettings>(result);
}

std::string read_error(const json& document) {
  auto result = read_window_settings(document);
  if (auto* error = std::get_if<WindowSettingsError>(&result)) return error->message;
  ADD_FAILURE() << "expected an error for " << show(document);
  return {};
}

TEST(WindowSettingsReader, EmptyDocumentGivesTheDefaultColumn) {
  const WindowSettings s = read_ok(json::object());
  EXPECT_EQ(s.label, "main");
  EXPECT_TRUE(s.create);
  EXPECT_EQ(s.url, PageAddress{AppRelativePath{"index.html"}});
  EXPECT_EQ(s.user_agent, std::nullopt);
  EXPECT_TRUE(s.drag_drop_enabled);
  EXPECT_FALSE(s.center);
  EXPECT_EQ(s.x, std::nullopt);
  EXPECT_EQ(s.y, std::nullopt);
  EXPECT_EQ(s.width, 800);
  EXPECT_EQ(s.height, 600);
  EXPECT_EQ(s.min_width, std::nullopt);
  EXPECT_EQ(s.min_height, std::nullopt);
  EXPECT_EQ(s.max_width, std::nullopt);
  EXPECT_EQ(s.max_height, std::nullopt);
  EXPECT_EQ(s.prevent_overflow, std::nullopt);
  EXPECT_TRUE(s.resizable);
  EXPECT_TRUE(s.maximizable);
  EXPECT_TRUE(s.minimizable);
  EXPECT_TRUE(s.closable);
  EXPECT_EQ(s.title, kDefaultWindowTitle);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_TRUE(s.focus);
  EXPECT_TRUE(s.focusable);
  EXPECT_FALSE(s.transparent);
  EXPECT_FALSE(s.maximized);
  EXPECT_TRUE(s.visible);
  EXPECT_TRUE(s.decorations);
  EXPECT_FALSE(s.always_on_bottom);
  EXPECT_FALSE(s.always_on_top);
  EXPECT_FALSE(s.visible_on_all_workspaces);
  EXPECT_FALSE(s.content_protected);
  EXPECT_FALSE(s.skip_taskbar);
  EXPECT_EQ(s.window_classname, std::nullopt);
  EXPECT_FALSE(s.no_redirection_bitmap);
  EXPECT_EQ(s.theme, std::nullopt);
  EXPECT_EQ(s.title_bar_style, TitleBarStyle::Standard);
  EXPECT_EQ(s.traffic_light_position, std::nullopt);
  EXPECT_FALSE(s.hidden_title);
  EXPECT_FALSE(s.accept_first_mouse);
  EXPECT_EQ(s.tabbing_identifier, std::nullopt);
  EXPECT_EQ(s.additional_browser_args, std::nullopt);
  EXPECT_TRUE(s.shadow);
  EXPECT_EQ(s.window_effects, std::nullopt);
  EXPECT_FALSE(s.incognito);
  EXPECT_EQ(s.parent, std::nullopt);
  EXPECT_EQ(s.proxy_url, std::nullopt);
  EXPECT_FALSE(s.zoom_hotkeys_enabled);
  EXPECT_FALSE(s.browser_extensions_enabled);
  EXPECT_FALSE(s.use_https_scheme);
  EXPECT_EQ(s.devtools, std::nullopt);
  EXPECT_EQ(s.background_color, std::nullopt);
  EXPECT_EQ(s.background_throttling, std::nullopt);
  EXPECT_FALSE(s.javascript_disabled);
  EXPECT_TRUE(s.allow_link_preview);
  EXPECT_FALSE(s.disable_input_accessory_view);
  EXPECT_EQ(s.data_directory, std::nullopt);
  EXPECT_EQ(s.data_store_identifier, std::nullopt);
  EXPECT_EQ(s.scroll_bar_style, ScrollBarStyle::Default);
  EXPECT_FALSE(s.limit_navigations_to_app_bound_domains);
  EXPECT_EQ(s.activity_name, std::nullopt);
  EXPECT_EQ(s.created_by_activity_name, std::nullopt);
  EXPECT_EQ(s.requested_by_scene_identifier, std::nullopt);
  EXPECT_TRUE(s.general_autofill_enabled);
  EXPECT_EQ(s, WindowSettings{});
}

TEST(WindowSettingsReader, NullReadsAsAbsent) {
  const json document = {{"label", nullptr}, {"width", nullptr}, {"userAgent", nullptr},
                         {"theme", nullptr}, {"url", nullptr},   {"backgroundColor", nullptr}};
  EXPECT_EQ(read_ok(document), WindowSettings{});
}

TEST(MainWindowSettings, DiffersFromTheDefaultsInExactlySixFields) {
  const WindowSettings main = main_window_settings("Ostrel Zul Admin");
  const WindowSettings defaults;
  EXPECT_EQ(main.title, "Ostrel Zul Admin");
  EXPECT_EQ(main.width, 1280);
  EXPECT_EQ(main.height, 820);
  EXPECT_EQ(main.min_width, 380.0);
  EXPECT_EQ(main.min_height, 600.0);
  EXPECT_TRUE(main.center);
  EXPECT_NE(main.title, defaults.title);

  // Putting the six default values back gives exactly the default record.
  WindowSettings reverted = main;
  reverted.title = defaults.title;
  reverted.width = defaults.width;
  reverted.height = defaults.height;
  reverted.min_width = defaults.min_width;
  reverted.min_height = defaults.min_height;
  reverted.center = defaults.center;
  EXPECT_EQ(reverted, defaults);
}

// Every field with its spellings and a value other than its default.
struct FieldCase {
  std::vector<std::string> spellings;  // camelCase key first
  json value;
};

const std::vector<FieldCase>& field_cases() {
  static const std::vector<FieldCase> cases = {
      {{"label"}, "other"},
      {{"create"}, false},
      {{"url"}, "https://example.com/"},
      {{"userAgent", "user-agent"}, "agent/1"},
      {{"dragDropEnabled", "drag-drop-enabled"}, false},
      {{"center"}, true},
      {{"x"}, 10},
      {{"y"}, 20.5},
      {{"width"}, 1024},
      {{"height"}, 768.5},
      {{"minWidth", "min-width"}, 100},
      {{"minHeight", "min-height"}, 101},
      {{"maxWidth", "max-width"}, 102},
      {{"maxHeight", "max-height"}, 103},
      {{"preventOverflow", "prevent-overflow"}, {{"width", 4}, {"height", 5}}},
      {{"resizable"}, false},
      {{"maximizable"}, false},
      {{"minimizable"}, false},
      {{"closable"}, false},
      {{"title"}, "A title"},
      {{"fullscreen"}, true},
      {{"focus"}, false},
      {{"focusable"}, false},
      {{"transparent"}, true},
      {{"maximized"}, true},
      {{"visible"}, false},
      {{"decorations"}, false},
      {{"alwaysOnBottom", "always-on-bottom"}, true},
      {{"alwaysOnTop", "always-on-top"}, true},
      {{"visibleOnAllWorkspaces", "visible-on-all-workspaces"}, true},
      {{"contentProtected", "content-protected"}, true},
      {{"skipTaskbar", "skip-taskbar"}, true},
      {{"windowClassname"}, "cls"},
      {{"noRedirectionBitmap", "no-redirection-bitmap"}, true},
      {{"theme"}, "dark"},
      {{"titleBarStyle", "title-bar-style"}, "overlay"},
      {{"trafficLightPosition", "traffic-light-position"}, {{"x", 1}, {"y", 2}}},
      {{"hiddenTitle", "hidden-title"}, true},
      {{"acceptFirstMouse", "accept-first-mouse"}, true},
      {{"tabbingIdentifier", "tabbing-identifier"}, "tabs"},
      {{"additionalBrowserArgs", "additional-browser-args"}, "--flag"},
      {{"shadow"}, false},
      {{"windowEffects", "window-effects"}, {{"effects", {"blur"}}}},
      {{"incognito"}, true},
      {{"parent"}, "main"},
      {{"proxyUrl", "proxy-url"}, "http://proxy.example:3128/"},
      {{"zoomHotkeysEnabled", "zoom-hotkeys-enabled"}, true},
      {{"browserExtensionsEnabled", "browser-extensions-enabled"}, true},
      {{"useHttpsScheme", "use-https-scheme"}, true},
      {{"devtools"}, false},
      {{"backgroundColor", "background-color"}, "#102030"},
      {{"backgroundThrottling", "background-throttling"}, "suspend"},
      {{"javascriptDisabled", "javascript-disabled"}, true},
      {{"allowLinkPreview", "allow-link-preview"}, false},
      {{"disableInputAccessoryView", "disable-input-accessory-view", "disable_input_accessory_view"}, true},
      {{"dataDirectory", "data-directory"}, "/tmp/data"},
      {{"dataStoreIdentifier", "data-store-identifier"}, std::vector<int>(16, 7)},
      {{"scrollBarStyle", "scroll-bar-style"}, "fluentOverlay"},
      {{"limitNavigationsToAppBoundDomains", "limit-navigations-to-app-bound-domains"}, true},
      {{"activityName", "activity-name"}, "act"},
      {{"createdByActivityName", "created-by-activity-name"}, "creator"},
      {{"requestedBySceneIdentifier", "requested-by-scene-identifier"}, "scene"},
      {{"generalAutofillEnabled", "general-autofill-enabled"}, false},
  };
  return cases;
}

TEST(WindowSettingsReader, EverySpellingSetsItsOwnField) {
  ASSERT_EQ(field_cases().size(), 63u);
  std::vector<WindowSettings> records;
  for (const auto& field : field_cases()) {
    const WindowSettings by_key = read_ok({{field.spellings[0], field.value}});
    EXPECT_NE(by_key, WindowSettings{}) << field.spellings[0];
    for (const auto& alias : field.spellings) {
      EXPECT_EQ(read_ok({{alias, field.value}}), by_key) << alias;
    }
    records.push_back(by_key);
  }
  // Distinct keys land in distinct fields.
  for (std::size_t i = 0; i < records.size(); ++i) {
    for (std::size_t j = i + 1; j < records.size(); ++j) {
      EXPECT_NE(records[i], records[j]) << field_cases()[i].spellings[0] << " / " << field_cases()[j].spellings[0];
    }
  }
}

TEST(WindowSettingsReader, AcceptedSpellingsAreTheTableInOrder) {
  std::vector<std::string_view> expected;
  for (const auto& field : field_cases())
    expected.insert(expected.end(), field.spellings.begin(), field.spellings.end());
  EXPECT_EQ(accepted_window_settings_keys(), expected);
}

TEST(WindowSettingsReader, ReadsAFullDocument) {
  const json document = {{"label", "second"}, {"title", "Reports"}, {"min-width", 300},
                         {"center", true},    {"theme", "Dark"},    {"url", "reports/index.html"}};
  WindowSettings expected;
  expected.label = "second";
  expected.title = "Reports";
  expected.min_width = 300;
  expected.center = true;
  expected.theme = Theme::Dark;
  expected.url = AppRelativePath{"reports/index.html"};
  EXPECT_EQ(read_ok(document), expected);
}

TEST(WindowSettingsReader, SecondSpellingOfAFieldIsADuplicate) {
  EXPECT_EQ(read_error({{"min-width", 1}, {"minWidth", 2}}), "duplicate field `minWidth`");
  EXPECT_EQ(read_error({{"disable_input_accessory_view", true}, {"disableInputAccessoryView", true}}),
            "duplicate field `disableInputAccessoryView`");
  EXPECT_EQ(read_error({{"disable_input_accessory_view", true}, {"disable-input-accessory-view", false}}),
            "duplicate field `disableInputAccessoryView`");
  // A null value still counts as the field's key.
  EXPECT_EQ(read_error({{"user-agent", nullptr}, {"userAgent", "x"}}), "duplicate field `userAgent`");
}

TEST(WindowSettingsReader, UnknownFieldListsEveryAcceptedSpelling) {
  const std::string message = read_error({{"MinWidth", 1}});
  std::string expected = "unknown field `MinWidth`, expected ";
  bool first = true;
  for (const auto& field : field_cases()) {
    for (const auto& spelling : field.spellings) {
      expected += (first ? "`" : ", `") + spelling + "`";
      first = false;
    }
  }
  EXPECT_EQ(message, expected);
  EXPECT_THAT(message, HasSubstr("`label`, `create`, `url`, `userAgent`, `user-agent`, "));
  EXPECT_THAT(message, HasSubstr("`disable_input_accessory_view`"));

  // Keys are case-sensitive and not trimmed.
  for (const char* key : {"Width", "min_width", " width", "width ", "", "TITLE"}) {
    EXPECT_THAT(read_error({{key, 1}}), StartsWith("unknown field `" + std::string(key) + "`, expected `label`"));
  }
}

std::string text_error(std::string_view text) {
  auto result = read_window_settings(text);
  if (auto* error = std::get_if<WindowSettingsError>(&result)) return error->message;
  ADD_FAILURE() << "expected an error for " << text;
  return {};
}

TEST(WindowSettingsReader, TextIsReadInDocumentOrder) {
  const std::vector<std::pair<std::string_view, std::string>> cases = {
      {R"({"width":1,"width":2})", "duplicate field `width`"},
      {R"({"label":null,"label":"x"})", "duplicate field `label`"},
      {R"({"zzz":1,"minWidth":1,"min-width":2})", "unknown field `zzz`, expected `label`"},
      {R"({"minWidth":1,"min-width":2,"zzz":1})", "duplicate field `minWidth`"},
      {R"({"width":"wide","aaa":1})", "invalid value for `width`: expected a number"},
      {R"({"aaa":1,"width":"wide"})", "unknown field `aaa`"},
      // A fault in a key comes before a broken rest of the text.
      {R"({"zzz":1,"width":)", "unknown field `zzz`"},
      {R"({"width":)", "invalid document: "},
      // Inside a composite value, a member given twice is a fault of that value;
      // the same name in another object, or as a top-level key, is not.
      {R"({"trafficLightPosition":{"x":1,"x":2,"y":3}})",
       "invalid value for `trafficLightPosition`: duplicate member `x`"},
      {R"({"windowEffects":{"state":"a","radius":1,"state":"b"}})",
       "invalid value for `windowEffects`: duplicate member `state`"},
      {R"({"windowEffects":{"effects":[{"a":1},{"a":1}]}})", "invalid value for `windowEffects`: member `effects`"},
      {R"([{"a":1,"a":2}])", "invalid type: expected a key-value document, found array"},
  };
  for (const auto& [text, message_start] : cases) EXPECT_THAT(text_error(text), StartsWith(message_start)) << text;

  const auto read = read_window_settings(std::string_view(
      R"({"width":1,"preventOverflow":{"width":2,"height":3},"trafficLightPosition":{"y":4,"x":5},"height":6})"));
  ASSERT_TRUE(std::holds_alternative<WindowSettings>(read));
  const WindowSettings& settings = std::get<WindowSettings>(read);
  EXPECT_EQ(settings.width, 1);
  EXPECT_EQ(settings.height, 6);
  EXPECT_EQ(settings.prevent_overflow, (OverflowRule{OverflowMargin{2, 3}}));
  EXPECT_EQ(settings.traffic_light_position, (LogicalPosition{5, 4}));
}

TEST(WindowSettingsReader, LongTextsAreCutInMessages) {
  const std::string huge(1 << 20, 'k');
  const std::string shown = "`" + std::string(64, 'k') + "...` (1048576 bytes)";
  EXPECT_THAT(text_error("{\"" + huge + "\":1}"), StartsWith("unknown field " + shown + ", expected `label`"));
  EXPECT_EQ(read_error({{"scrollBarStyle", huge}}),
            "invalid value for `scrollBarStyle`: unknown variant " + shown + ", expected `default` or `fluentOverlay`");
  EXPECT_EQ(read_error({{"trafficLightPosition", {{"x", 1}, {"y", 2}, {huge, 3}}}}),
            "invalid value for `trafficLightPosition`: unexpected member " + shown);
  EXPECT_LT(text_error("{\"width\":\"" + huge).size(), 400u);

  // Cut at a character boundary: "a" and 40 two-byte characters keep 31 of them.
  std::string accented = "a";
  for (int i = 0; i < 40; ++i) accented += "\u00e9";
  std::string kept = "a";
  for (int i = 0; i < 31; ++i) kept += "\u00e9";
  EXPECT_THAT(read_error({{accented, 1}}), StartsWith("unknown field `" + kept + "...` (81 bytes), expected"));
  // Keys up to 64 bytes show whole.
  const std::string sixty_four(64, 'q');
  EXPECT_THAT(read_error({{sixty_four, 1}}), StartsWith("unknown field `" + sixty_four + "`, expected"));
}

TEST(WindowSettingsReader, ThemeIsCaseInsensitiveWithLightAsFallback) {
  const std::vector<std::pair<json, std::optional<Theme>>> cases = {
      {"dark", Theme::Dark},   {"DARK", Theme::Dark},   {"Dark", Theme::Dark},
      {"light", Theme::Light}, {"LiGhT", Theme::Light}, {"purple", Theme::Light},
      {"", Theme::Light},      {" dark", Theme::Light}, {nullptr, std::nullopt},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(read_ok({{"theme", value}}).theme, expected) << show(value);
  }
}

TEST(WindowSettingsReader, TitleBarStyleIsCaseInsensitiveWithStandardAsFallback) {
  const std::vector<std::pair<json, TitleBarStyle>> cases = {
      {"Overlay", TitleBarStyle::Overlay},
      {"overlay", TitleBarStyle::Overlay},
      {"TRANSPARENT", TitleBarStyle::Transparent},
      {"transparent", TitleBarStyle::Transparent},
      {"visible", TitleBarStyle::Standard},
      {"standard", TitleBarStyle::Standard},
      {"", TitleBarStyle::Standard},
      {nullptr, TitleBarStyle::Standard},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(read_ok({{"title-bar-style", value}}).title_bar_style, expected) << show(value);
  }
}

TEST(WindowSettingsReader, ScrollBarStyleAndThrottlingTakeExactNamesOnly) {
  EXPECT_EQ(read_ok({{"scrollBarStyle", "default"}}).scroll_bar_style, ScrollBarStyle::Default);
  EXPECT_EQ(read_ok({{"scrollBarStyle", "fluentOverlay"}}).scroll_bar_style, ScrollBarStyle::FluentOverlay);
  EXPECT_EQ(read_ok({{"backgroundThrottling", "disabled"}}).background_throttling,
            BackgroundThrottlingPolicy::Disabled);
  EXPECT_EQ(read_ok({{"backgroundThrottling", "suspend"}}).background_throttling, BackgroundThrottlingPolicy::Suspend);
  EXPECT_EQ(read_ok({{"backgroundThrottling", "throttle"}}).background_throttling,
            BackgroundThrottlingPolicy::Throttle);

  for (const char* name : {"Default", "fluentoverlay", "fluent-overlay", ""}) {
    EXPECT_EQ(read_error({{"scrollBarStyle", name}}), "invalid value for `scrollBarStyle`: unknown variant `" +
                                                          std::string(name) +
                                                          "`, expected `default` or `fluentOverlay`");
  }
  for (const char* name : {"Suspend", "none", "throttled"}) {
    EXPECT_EQ(read_error({{"background-throttling", name}}),
              "invalid value for `backgroundThrottling`: unknown variant `" + std::string(name) +
                  "`, expected `disabled`, `suspend` or `throttle`");
  }
}

TEST(WindowSettingsReader, CompositeValuesInTheirDocumentedForms) {
  EXPECT_EQ(read_ok({{"preventOverflow", true}}).prevent_overflow, OverflowRule{true});
  EXPECT_EQ(read_ok({{"preventOverflow", false}}).prevent_overflow, OverflowRule{false});
  EXPECT_EQ(read_ok({{"preventOverflow", {{"width", 4294967295u}, {"height", 0}}}}).prevent_overflow,
            (OverflowRule{OverflowMargin{4294967295u, 0}}));
  EXPECT_EQ(read_ok({{"trafficLightPosition", {{"x", -1.5}, {"y", 2}}}}).traffic_light_position,
            (LogicalPosition{-1.5, 2}));
  EXPECT_EQ(read_ok({{"backgroundColor", "#0a0B0c"}}).background_color, (Color{10, 11, 12, 255}));
  EXPECT_EQ(read_ok({{"backgroundColor", "#01020380"}}).background_color, (Color{1, 2, 3, 128}));
  EXPECT_EQ(read_ok({{"backgroundColor", {1, 2, 3}}}).background_color, (Color{1, 2, 3, 255}));
  EXPECT_EQ(read_ok({{"backgroundColor", {1, 2, 3, 0}}}).background_color, (Color{1, 2, 3, 0}));

  const WindowEffects effects =
      *read_ok({{"windowEffects",
                 {{"effects", {"sidebar", "blur"}}, {"state", "active"}, {"radius", 4}, {"color", {9, 8, 7}}}}})
           .window_effects;
  const WindowEffects expected_effects{{"sidebar", "blur"}, "active", 4.0, Color{9, 8, 7, 255}};
  EXPECT_EQ(effects, expected_effects);
  EXPECT_EQ(read_ok({{"windowEffects", json::object()}}).window_effects, WindowEffects{});

  DataStoreIdentifier id{};
  for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<uint8_t>(i * 17);
  json bytes = json::array();
  for (auto b : id) bytes.push_back(b);
  EXPECT_EQ(read_ok({{"dataStoreIdentifier", bytes}}).data_store_identifier, id);

  EXPECT_EQ(read_ok({{"proxyUrl", "socks5://127.0.0.1:1080"}}).proxy_url->href(), "socks5://127.0.0.1:1080");
}

TEST(WindowSettingsReader, ValuesOfTheWrongKindAreErrors) {
  json fifteen_bytes = json::array();
  for (int i = 0; i < 15; ++i) fifteen_bytes.push_back(i);
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"width", "800"}}, "invalid value for `width`: expected a number, found string"},
      {{{"x", true}}, "invalid value for `x`: expected a number, found boolean"},
      {{{"min-width", json::array()}}, "invalid value for `minWidth`: expected a number, found array"},
      {{{"center", 1}}, "invalid value for `center`: expected a boolean, found number"},
      {{{"devtools", "yes"}}, "invalid value for `devtools`: expected a boolean, found string"},
      {{{"title", 5}}, "invalid value for `title`: expected a string, found number"},
      {{{"label", json::object()}}, "invalid value for `label`: expected a string, found object"},
      {{{"url", 42}}, "invalid value for `url`: expected a string, found number"},
      {{{"theme", true}}, "invalid value for `theme`: expected a string, found boolean"},
      {{{"titleBarStyle", 2}}, "invalid value for `titleBarStyle`: expected a string, found number"},
      {{{"scrollBarStyle", 1}}, "invalid value for `scrollBarStyle`: expected a string, found number"},
      {{{"proxyUrl", "not an address"}}, "invalid value for `proxyUrl`: not an absolute address: "},
      {{{"preventOverflow", "yes"}}, "invalid value for `preventOverflow`: expected a boolean or an object"},
      {{{"preventOverflow", {{"width", -1}, {"height", 0}}}}, "invalid value for `preventOverflow`: member `width`"},
      {{{"preventOverflow", {{"width", 4294967296u}, {"height", 0}}}},
       "invalid value for `preventOverflow`: member `width`"},
      {{{"preventOverflow", {{"width", 1.5}, {"height", 0}}}}, "invalid value for `preventOverflow`: member `width`"},
      {{{"preventOverflow", {{"width", 1}}}}, "invalid value for `preventOverflow`: missing member `height`"},
      {{{"preventOverflow", {{"width", 1}, {"height", 1}, {"depth", 1}}}},
       "invalid value for `preventOverflow`: unexpected member `depth`"},
      {{{"trafficLightPosition", {1, 2}}}, "invalid value for `trafficLightPosition`: expected an object"},
      {{{"trafficLightPosition", {{"x", "1"}, {"y", 2}}}}, "invalid value for `trafficLightPosition`: member `x`"},
      {{{"backgroundColor", "#fff"}}, "invalid value for `backgroundColor`: expected a colour"},
      {{{"backgroundColor", "#gg0000"}}, "invalid value for `backgroundColor`: expected a colour"},
      {{{"backgroundColor", {1, 2}}}, "invalid value for `backgroundColor`: expected a colour"},
      {{{"backgroundColor", {1, 2, 256}}}, "invalid value for `backgroundColor`: channel 2"},
      {{{"backgroundColor", {1, -2, 3}}}, "invalid value for `backgroundColor`: channel 1"},
      {{{"windowEffects", {{"effects", "blur"}}}}, "invalid value for `windowEffects`: member `effects`"},
      {{{"windowEffects", {{"radius", "4"}}}}, "invalid value for `windowEffects`: member `radius`"},
      {{{"windowEffects", {{"colour", {1, 2, 3}}}}}, "invalid value for `windowEffects`: unexpected member `colour`"},
      {{{"dataStoreIdentifier", fifteen_bytes}}, "invalid value for `dataStoreIdentifier`: expected exactly 16 bytes"},
      {{{"dataStoreIdentifier", "0123456789abcdef"}}, "invalid value for `dataStoreIdentifier`: expected an array"},
  };
  for (const auto& [document, message_start] : cases) {
    EXPECT_THAT(read_error(document), StartsWith(message_start)) << show(document);
  }

  // Numbers that cannot be sizes or positions.
  EXPECT_THAT(read_error({{"width", std::numeric_limits<double>::quiet_NaN()}}),
              StartsWith("invalid value for `width`: expected a finite number"));
  EXPECT_THAT(read_error({{"y", std::numeric_limits<double>::infinity()}}),
              StartsWith("invalid value for `y`: expected a finite number"));

  // The document itself must be a key-value document.
  for (const json& document : {json(nullptr), json::array(), json("{}"), json(3)}) {
    EXPECT_THAT(read_error(document), StartsWith("invalid type: expected a key-value document")) << show(document);
  }
}

// Random documents: the reader answers every one with a record or an error
// value, and answers the same document the same way twice.
json random_value(std::mt19937& random, int depth) {
  static const auto keys = accepted_window_settings_keys();
  const int kind = static_cast<int>(random() % (depth > 0 ? 10 : 8));
  switch (kind) {
    case 0:
      return nullptr;
    case 1:
      return random() % 2 == 0;
    case 2:
      return static_cast<int64_t>(random()) - (1LL << 31);
    case 3:
      return static_cast<uint64_t>(random()) * 4294967296ULL + random();
    case 4: {
      const double specials[] = {
          0.0, -0.0, 1e308, -1e308, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          0.5, 255.0};
      return specials[random() % 8];
    }
    case 5: {
      const char* texts[] = {"",
                             "dark",
                             "Overlay",
                             "fluentOverlay",
                             "throttle",
                             "#ff00ff",
                             "https://a.example/",
                             "index.html",
                             "ozc://localhost/x",
                             "http://[::1",
                             "\xff\xfe",
                             "a\0b",
                             "%zz"};
      return texts[random() % 13];
    }
    case 6: {
      std::string text;
      const auto length = random() % 12;
      for (unsigned i = 0; i < length; ++i) text.push_back(static_cast<char>(random() % 256));
      return text;
    }
    case 7:
      return std::string(keys[random() % keys.size()]);
    case 8: {
      json array = json::array();
      const auto length = random() % 18;
      for (unsigned i = 0; i < length; ++i) array.push_back(random_value(random, depth - 1));
      return array;
    }
    default: {
      json object = json::object();
      const char* members[] = {"width", "height", "x", "y", "effects", "state", "radius", "color", "other"};
      const auto length = random() % 5;
      for (unsigned i = 0; i < length; ++i) object[members[random() % 9]] = random_value(random, depth - 1);
      return object;
    }
  }
}

TEST(WindowSettingsReader, RandomDocumentsGiveARecordOrAnErrorValue) {
  std::mt19937 random(20240611);
  const auto keys = accepted_window_settings_keys();
  int records = 0;
  int errors = 0;
  for (int round = 0; round < 20000; ++round) {
    json document;
    if (round % 50 == 0) {
      document = random_value(random, 2);
    } else {
      document = json::object();
      const auto count = random() % 6;
      for (unsigned i = 0; i < count; ++i) {
        std::string key = random() % 8 == 0 ? show(random_value(random, 0)) : std::string(keys[random() % keys.size()]);
        document[key] = random_value(random, 2);
      }
    }
    const auto first = read_window_settings(document);
    const auto second = read_window_settings(document);
    // Written out, members come sorted and once each: the text reader must agree.
    const std::string text = show(document);
    const auto from_text = read_window_settings(std::string_view(text));
    const auto from_parsed = read_window_settings(json::parse(text));
    ASSERT_EQ(from_text.index(), from_parsed.index()) << text;
    if (const auto* error = std::get_if<WindowSettingsError>(&from_text)) {
      EXPECT_EQ(error->message, std::get<WindowSettingsError>(from_parsed).message);
    } else {
      EXPECT_EQ(std::get<WindowSettings>(from_text), std::get<WindowSettings>(from_parsed));
    }
    if (const auto* error = std::get_if<WindowSettingsError>(&first)) {
      ++errors;
      ASSERT_FALSE(error->message.empty()) << show(document);
      ASSERT_TRUE(std::holds_alternative<WindowSettingsError>(second));
      EXPECT_EQ(std::get<WindowSettingsError>(second).message, error->message);
    } else {
      ++records;
      ASSERT_TRUE(std::holds_alternative<WindowSettings>(second));
      EXPECT_EQ(std::get<WindowSettings>(second), std::get<WindowSettings>(first));
    }
  }
  // The generator reaches both outcomes.
  EXPECT_GT(records, 100);
  EXPECT_GT(errors, 100);
}

}  // namespace
}  // namespace ozc
