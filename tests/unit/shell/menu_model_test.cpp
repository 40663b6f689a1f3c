/*
 * Checks the default application menu row by row: each shown label after mnemonic stripping, its
 * macOS key equivalent and modifier mask, its GTK accelerator and its action. The checks also
 * cover submenu titles and identifiers, that GTK accelerators are unique, and the bare labels used
 * when no reported name is given. A recording platform shows that installing the bar sets the main
 * menu first, then registers the Window, Help and Services entries by identifier. The last tests
 * cover the About panel's default info and the choice of its logo.
 */
#include "shell/menu_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/about_panel.h"
#include "shell/menu_labels.h"

namespace ozc {
namespace {

// One shown row of the bar: a separator has an empty label and no action.
struct Row {
  std::string submenu;
  std::string label;  // as shown
  std::string key;
  // The mask key_equivalent_modifier_mask gives; 0 for items without a shortcut.
  uint32_t mask;
  std::string accelerator;
  MenuAction action;
};

// Flattens every submenu into rows in menu order, stripping mnemonics from both the submenu title
// and the item label; separators yield rows with empty text.
std::vector<Row> shown_rows(const AppMenu& menu) {
  std::vector<Row> rows;
  for (const Submenu& submenu : menu.submenus)
    for (const MenuItem& item : submenu.items)
      rows.push_back({strip_mnemonic(submenu.title), strip_mnemonic(item.label), key_equivalent(item.shortcut),
                      key_equivalent_modifier_mask(item.shortcut), gtk_accelerator(item.shortcut), item.action});
  return rows;
}

TEST(DefaultAppMenu, HasEveryItemWithItsLabelShortcutAndAction) {
  // The name the system reports differs from the package name on purpose.
  const AppMenu menu = build_default_app_menu("Ostrel Zul Admin", "Reported Name");
  // The mask expected for shortcuts that use Primary alone, e.g. "<Primary>q".
  constexpr uint32_t kCmd = 0x100000;
  const std::string app = "Ostrel Zul Admin";
  // Close Window appears in both File and Window with the same shortcut, so duplicates are checked
  // only across standard_item_specs below, not across these rows.
  const std::vector<Row> expected{
      {app, "About Reported Name", "", 0, "", MenuAction::ShowAboutPanel},
      {app, "", "", 0, "", MenuAction::None},
      {app, "Services", "", 0, "", MenuAction::None},
      {app, "", "", 0, "", MenuAction::None},
      {app, "Hide Reported Name", "h", kCmd, "<Primary>h", MenuAction::Hide},
      {app, "Hide Others", "h", kCmd | 0x80000, "<Primary><Alt>h", MenuAction::HideOtherApplications},
      {app, "", "", 0, "", MenuAction::None},
      {app, "Quit Reported Name", "q", kCmd, "<Primary>q", MenuAction::Terminate},
      {"File", "Close Window", "w", kCmd, "<Primary>w", MenuAction::PerformClose},
      {"Edit", "Undo", "z", kCmd, "<Primary>z", MenuAction::Undo},
      {"Edit", "Redo", "z", kCmd | 0x20000, "<Primary><Shift>z", MenuAction::Redo},
      {"Edit", "", "", 0, "", MenuAction::None},
      {"Edit", "Cut", "x", kCmd, "<Primary>x", MenuAction::Cut},
      {"Edit", "Copy", "c", kCmd, "<Primary>c", MenuAction::Copy},
      {"Edit", "Paste", "v", kCmd, "<Primary>v", MenuAction::Paste},
      {"Edit", "Select All", "a", kCmd, "<Primary>a", MenuAction::SelectAll},
      {"View", "Toggle Full Screen", "f", kCmd | 0x40000, "<Super><Primary>f", MenuAction::ToggleFullScreen},
      {"Window", "Minimize", "m", kCmd, "<Primary>m", MenuAction::PerformMiniaturize},
      {"Window", "Zoom", "", 0, "", MenuAction::PerformZoom},
      {"Window", "", "", 0, "", MenuAction::None},
      {"Window", "Close Window", "w", kCmd, "<Primary>w", MenuAction::PerformClose},
  };
  const std::vector<Row> rows = shown_rows(menu);
  // ASSERT stops the test before indexing if the counts differ.
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i) + ": " + expected[i].label);
    EXPECT_EQ(rows[i].submenu, expected[i].submenu);
    EXPECT_EQ(rows[i].label, expected[i].label);
    EXPECT_EQ(rows[i].key, expected[i].key);
    EXPECT_EQ(rows[i].mask, expected[i].mask);
    EXPECT_EQ(rows[i].accelerator, expected[i].accelerator);
    EXPECT_EQ(rows[i].action, expected[i].action);
  }

  std::vector<std::string> titles;
  titles.reserve(menu.submenus.size());
  for (const Submenu& submenu : menu.submenus) titles.push_back(submenu.title);
  EXPECT_EQ(titles, (std::vector<std::string>{app, "File", "Edit", "View", "Window", "Help"}));
  // Help is the last submenu and has no items of its own.
  EXPECT_TRUE(menu.submenus.back().items.empty());
  // By the title order above, index 4 is Window and index 5 is Help.
  EXPECT_EQ(menu.submenus[4].identifier, std::string(kWindowMenuIdentifier));
  EXPECT_EQ(menu.submenus[5].identifier, std::string(kHelpMenuIdentifier));
  for (const Submenu& submenu : menu.submenus) {
    EXPECT_TRUE(submenu.enabled);
    for (const MenuItem& item : submenu.items) {
      EXPECT_TRUE(item.enabled);
      // Only Services opens a submenu, and the system fills it.
      EXPECT_EQ(item.submenu_items.has_value(), item.kind == StandardItemKind::Services);
      if (item.submenu_items) {
        EXPECT_TRUE(item.submenu_items->empty());
      }
    }
  }
}

TEST(DefaultAppMenu, EveryShortcutIsDistinctOnGtk) {
  std::vector<std::string> accelerators;
  for (const StandardItemSpec& spec : standard_item_specs())
    if (spec.shortcut) accelerators.push_back(gtk_accelerator(spec.shortcut));
  // After sorting, equal accelerators sit next to each other, so adjacent_find returns end only
  // when all are distinct.
  std::sort(accelerators.begin(), accelerators.end());
  EXPECT_EQ(std::adjacent_find(accelerators.begin(), accelerators.end()), accelerators.end());
}

TEST(DefaultAppMenu, WithoutReportedNameTheLabelsAreBareWords) {
  const AppMenu menu = build_default_app_menu("Ostrel Zul Admin", std::nullopt);
  const auto& items = menu.submenus.front().items;
  // Indexes 0, 4 and 7 are About, Hide and Quit in the table above; without a reported name each
  // is the bare word.
  EXPECT_EQ(items[0].label, "About");
  EXPECT_EQ(items[4].label, "Hide");
  EXPECT_EQ(items[7].label, "Quit");
}

// Records what installation registers.
struct RecordingMenuPlatform : MenuBarPlatform {
  std::vector<std::string> calls;
  // Only the submenu count of the main menu is recorded.
  void set_main_menu(const AppMenu& menu) override { calls.push_back("main:" + std::to_string(menu.submenus.size())); }
  void set_windows_menu(const Submenu& submenu) override { calls.push_back("windows:" + submenu.title); }
  void set_help_menu(const Submenu& submenu) override { calls.push_back("help:" + submenu.title); }
  void set_services_menu(const MenuItem& item) override { calls.push_back("services:" + item.label); }
};

TEST(InstallAppMenuBar, SetsTheBarThenRegistersSubmenusByIdentifier) {
  RecordingMenuPlatform platform;
  // The bar is set first, then the Window, Help and Services entries are registered in that order.
  install_app_menu_bar(build_default_app_menu("Ostrel Zul Admin", "x"), platform);
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"main:6", "windows:Window", "help:Help", "services:Services"}));

  // Found by identifier, not by title or place.
  AppMenu renamed;
  // The titled "Fenster" submenu carries the Window identifier and is still registered as the
  // windows menu; the untitled-identifier "Help" and the absent Services item register nothing.
  renamed.submenus.push_back({"Fenster", std::string(kWindowMenuIdentifier), true, {}});
  renamed.submenus.push_back({"Help", std::nullopt, true, {}});
  RecordingMenuPlatform second;
  install_app_menu_bar(renamed, second);
  EXPECT_EQ(second.calls, (std::vector<std::string>{"main:2", "windows:Fenster"}));
}

TEST(DefaultAboutPanelInfo, HoldsNameAndVersionAndTheBundleTextsOnlyWhenSet) {
  AboutPanelInfo expected;
  expected.name = "Ostrel Zul Admin";
  expected.version = "1.0.0";
  // With both optional texts absent, the info must hold only name and version.
  EXPECT_EQ(default_about_panel_info("Ostrel Zul Admin", "1.0.0", std::nullopt, std::nullopt), expected);

  // One author string becomes a one-element list.
  expected.authors = std::vector<std::string>{"Ostrel"};
  expected.copyright = "(c) Ostrel";
  EXPECT_EQ(default_about_panel_info("Ostrel Zul Admin", "1.0.0", "Ostrel", "(c) Ostrel"), expected);
}

TEST(DefaultAboutPanelInfo, LogoIsTheApplicationsIconUnlessThePanelIsGivenOne) {
  const RgbaImage application{std::vector<uint8_t>(4, 1), 1, 1};
  AboutPanelInfo info = default_about_panel_info("Ostrel Zul Admin", "1.0.0", std::nullopt, std::nullopt);
  // Addresses are compared: without an icon the logo is the application image itself.
  EXPECT_EQ(&about_panel_logo(info, application), &application);
  info.icon = RgbaImage{std::vector<uint8_t>(4, 2), 1, 1};
  // Once the panel has its own icon, the logo equals that icon by value.
  EXPECT_EQ(about_panel_logo(info, application), *info.icon);
}

}  // namespace
}  // namespace ozc
