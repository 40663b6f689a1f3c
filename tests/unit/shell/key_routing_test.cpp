#include "shell/key_routing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace ozc {
namespace {

// A window whose focused widget is a web view as WebKitGTK runs one: it takes
// every key press at once and asks the page later; a key the page leaves is
// handed back to the window, and the web view declines it on that second pass.
struct ModelWindow {
  std::optional<MenuAction> shortcut;  // the menu item the key is the shortcut of
  bool page_takes_key = false;
  bool page_answers = true;  // false: the page is busy and never answers

  bool forward_next = false;  // the web view's mark on a handed-back key
  int waiting = 0;            // keys the page has not answered yet
  int page_saw = 0;
  int shortcut_ran = 0;
  int bindings_ran = 0;

  void key_press() {
    route_key_press(shortcut, [&](KeyStep step) {
      switch (step) {
        case KeyStep::FocusWidget:
          if (std::exchange(forward_next, false)) return false;
          ++page_saw;
          ++waiting;
          return true;
        case KeyStep::Shortcuts:
          if (shortcut) ++shortcut_ran;
          return shortcut.has_value();
        case KeyStep::Bindings:
          ++bindings_ran;
          return true;
      }
      return false;
    });
  }

  void answer() {
    if (!page_answers) return;
    for (; waiting > 0; --waiting) {
      if (page_takes_key) continue;
      forward_next = true;
      key_press();
    }
  }
};

TEST(KeyRouting, ThePageSeesEachKeyOnceAndAShortcutRunsOnceOnlyForAKeyItLeaves) {
  struct Case {
    std::optional<MenuAction> shortcut;
    bool page_takes_key;
    bool page_answers;
    int page_saw, shortcut_ran, bindings_ran;
  };
  using enum MenuAction;
  for (const Case& c : {
           Case{Undo, true, true, 1, 0, 0},   // the page's own undo
           Case{Undo, false, true, 1, 1, 0},  // the engine's, through the menu
           Case{Hide, true, true, 1, 0, 0},
           Case{std::nullopt, false, true, 1, 0, 1},
           Case{Copy, false, false, 1, 0, 0},  // a busy page has the key still
           // Closing and quitting are never the page's, even when it takes every key or hangs.
           Case{PerformClose, true, true, 0, 1, 0},
           Case{PerformClose, false, false, 0, 1, 0},
           Case{Terminate, true, false, 0, 1, 0},
       }) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.shortcut.value_or(None)) << c.page_takes_key
                                    << c.page_answers);
    ModelWindow window{c.shortcut, c.page_takes_key, c.page_answers};
    window.key_press();
    window.answer();
    EXPECT_EQ(window.page_saw, c.page_saw);
    EXPECT_EQ(window.shortcut_ran, c.shortcut_ran);
    EXPECT_EQ(window.bindings_ran, c.bindings_ran);
  }
}

TEST(KeyRouting, GtkKeyPressesMapBackToTheMenusShortcuts) {
  // Every shortcut of the menu, pressed as its GTK accelerator says, is found again.
  for (const Submenu& submenu : build_default_app_menu("Ostrel Zul Admin", std::nullopt).submenus) {
    for (const MenuItem& item : submenu.items) {
      if (!item.shortcut) continue;
      const std::string accelerator = gtk_accelerator(item.shortcut);
      SCOPED_TRACE(accelerator);
      const GtkKeyModifiers modifiers{
          accelerator.find("<Primary>") != std::string::npos, accelerator.find("<Shift>") != std::string::npos,
          accelerator.find("<Alt>") != std::string::npos, accelerator.find("<Super>") != std::string::npos};
      // With Shift held GTK reports the capital letter.
      const uint32_t character =
          static_cast<unsigned char>(modifiers.shift ? accelerator.back() - 'a' + 'A' : accelerator.back());
      EXPECT_EQ(shortcut_of_gtk_key(character, modifiers), item.shortcut);
    }
  }
  EXPECT_EQ(shortcut_of_gtk_key('1', {.primary = true}), std::nullopt);
  EXPECT_EQ(shortcut_of_gtk_key(0xE9, {.primary = true}), std::nullopt);  // é
}

TEST(KeyRouting, TheAboutPanelTakesCloseWindowAndQuitOnly) {
  const AppMenu menu = build_default_app_menu("Ostrel Zul Admin", std::nullopt);
  struct Case {
    uint32_t character;
    GtkKeyModifiers modifiers;
    PanelKeyAction action;
  };
  for (const Case& c :
       {Case{'w', {.primary = true}, PanelKeyAction::ClosePanel}, Case{'q', {.primary = true}, PanelKeyAction::Quit},
        Case{'Q', {.primary = true}, PanelKeyAction::Quit},  // Caps Lock on
        Case{'W', {.primary = true, .shift = true}, PanelKeyAction::None},
        Case{'q', {.primary = true, .alt = true}, PanelKeyAction::None}, Case{'w', {}, PanelKeyAction::None},
        Case{'z', {.primary = true}, PanelKeyAction::None}, Case{'c', {.primary = true}, PanelKeyAction::None},
        Case{0xff1b, {}, PanelKeyAction::None}}) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(about_panel_key_action(shortcut_action(menu, shortcut_of_gtk_key(c.character, c.modifiers))), c.action);
  }
  // Without a menu, no shortcut applies.
  EXPECT_EQ(shortcut_action(AppMenu{}, Shortcut{'Q', {.command = true}}), std::nullopt);
}

}  // namespace
}  // namespace ozc
