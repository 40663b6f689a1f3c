#include "shell/key_routing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// Hardware codes (evdev) of the keys that carry Q, W, A, Z, Y, H and M on a US
// keyboard, and of the key right of L.
enum : uint32_t { kQ = 24, kW = 25, kY = 29, kA = 38, kH = 43, kSemicolon = 47, kZ = 52, kM = 58 };

// What each layout's keys type without Shift.
using Layout = std::map<uint32_t, uint32_t>;
const Layout kUs{{kQ, 'q'}, {kW, 'w'}, {kY, 'y'}, {kA, 'a'}, {kH, 'h'}, {kSemicolon, ';'}, {kZ, 'z'}, {kM, 'm'}};
const Layout kRu{{kQ, U'й'}, {kW, U'ц'},         {kY, U'н'}, {kA, U'ф'},
                 {kH, U'р'}, {kSemicolon, U'ж'}, {kZ, U'я'}, {kM, U'ь'}};
const Layout kDe{{kQ, 'q'}, {kW, 'w'}, {kY, 'z'}, {kA, 'a'}, {kH, 'h'}, {kSemicolon, U'ö'}, {kZ, 'y'}, {kM, 'm'}};
const Layout kFr{{kQ, 'a'}, {kW, 'z'}, {kY, 'y'}, {kA, 'q'}, {kH, 'h'}, {kSemicolon, 'm'}, {kZ, 'w'}, {kM, ','}};

// A keymap of one layout per group, as a table.
class TableKeymap final : public Keymap {
 public:
  explicit TableKeymap(std::vector<Layout> groups) : groups_(std::move(groups)) {}

  std::vector<uint32_t> unshifted_characters(uint32_t keycode) const override {
    std::vector<uint32_t> characters;
    for (const Layout& layout : groups_) {
      auto found = layout.find(keycode);
      characters.push_back(found == layout.end() ? 0 : found->second);
    }
    return characters;
  }

  bool group_types(uint32_t group, uint32_t character) const override {
    if (group >= groups_.size()) return false;
    for (const auto& [keycode, typed] : groups_[group])
      if (typed == character) return true;
    return false;
  }

  // The key pressed in the active group, its character as that group types it.
  KeyPress press(uint32_t keycode, uint32_t group, GtkKeyModifiers modifiers) const {
    uint32_t character = groups_.at(group).at(keycode);
    // Latin and Cyrillic capitals lie 0x20 below their small letters.
    const bool letter = (character >= 'a' && character <= 'z') || (character >= 0x430 && character <= 0x44F);
    if (modifiers.shift && letter) character -= 0x20;
    return {keycode, group, modifiers.shift ? 1U : 0U, character, modifiers};
  }

 private:
  std::vector<Layout> groups_;
};

TEST(KeyRouting, ShortcutsGoByTheCharacterTypedThenByTheKeysPlaceInAnotherLayout) {
  const AppMenu menu = build_default_app_menu("Ostrel Zul Admin", std::nullopt);
  const GtkKeyModifiers ctrl{.primary = true};
  const GtkKeyModifiers ctrl_shift{.primary = true, .shift = true};
  const GtkKeyModifiers ctrl_alt{.primary = true, .alt = true};
  struct Case {
    const char* keymap;
    std::vector<Layout> groups;
    uint32_t active_group;
    uint32_t keycode;
    GtkKeyModifiers modifiers;
    std::optional<MenuAction> action;
  };
  using enum MenuAction;
  for (const Case& c : {
           Case{"us", {kUs}, 0, kW, ctrl, PerformClose},
           Case{"us", {kUs}, 0, kQ, ctrl, Terminate},
           Case{"us", {kUs}, 0, kZ, ctrl_shift, Redo},
           Case{"us", {kUs}, 0, kY, ctrl, std::nullopt},
           // The Russian letters are no shortcut: the key's Latin letter is.
           Case{"ru,us", {kRu, kUs}, 0, kW, ctrl, PerformClose},
           Case{"ru,us", {kRu, kUs}, 0, kQ, ctrl, Terminate},
           Case{"ru,us", {kRu, kUs}, 0, kZ, ctrl, Undo},
           Case{"ru,us", {kRu, kUs}, 0, kZ, ctrl_shift, Redo},
           Case{"ru,us", {kRu, kUs}, 0, kH, ctrl_alt, HideOtherApplications},
           Case{"ru,us", {kRu, kUs}, 0, kW, ctrl_shift, std::nullopt},  // no item has Shift+Ctrl+W
           Case{"ru,us", {kRu, kUs}, 0, kW, {}, std::nullopt},
           Case{"ru,us", {kRu, kUs}, 0, kSemicolon, ctrl, std::nullopt},
           Case{"ru,us", {kRu, kUs}, 1, kW, ctrl, PerformClose},
           Case{"us,ru", {kUs, kRu}, 1, kQ, ctrl, Terminate},
           // QWERTZ: the key that types z is Ctrl+Z, the one that types y none, in every group.
           Case{"de", {kDe}, 0, kY, ctrl, Undo},
           Case{"de", {kDe}, 0, kY, ctrl_shift, Redo},
           Case{"de", {kDe}, 0, kZ, ctrl, std::nullopt},
           Case{"de,us", {kDe, kUs}, 0, kZ, ctrl, std::nullopt},
           Case{"de,us", {kDe, kUs}, 0, kY, ctrl, Undo},
           // AZERTY: Q, W, A and Z where it has them; the M key types a comma and is no Ctrl+M.
           Case{"fr", {kFr}, 0, kA, ctrl, Terminate},
           Case{"fr", {kFr}, 0, kQ, ctrl, SelectAll},
           Case{"fr", {kFr}, 0, kZ, ctrl, PerformClose},
           Case{"fr", {kFr}, 0, kW, ctrl, Undo},
           Case{"fr", {kFr}, 0, kSemicolon, ctrl, PerformMiniaturize},
           Case{"fr", {kFr}, 0, kM, ctrl, std::nullopt},
           Case{"fr,us", {kFr, kUs}, 0, kQ, ctrl, SelectAll},
           Case{"fr,us", {kFr, kUs}, 0, kM, ctrl, std::nullopt},
           Case{"us,fr", {kUs, kFr}, 1, kA, ctrl, Terminate},
           Case{"us,fr", {kUs, kFr}, 0, kSemicolon, ctrl, std::nullopt},
           // With a non-Latin layout active, the shortcut follows the Latin group's character.
           Case{"ru,fr", {kRu, kFr}, 0, kQ, ctrl, SelectAll},
           Case{"ru,fr", {kRu, kFr}, 0, kA, ctrl, Terminate},
           Case{"ru,fr", {kRu, kFr}, 0, kZ, ctrl, PerformClose},
       }) {
    const TableKeymap keymap(c.groups);
    const KeyPress press = keymap.press(c.keycode, c.active_group, c.modifiers);
    SCOPED_TRACE(testing::Message() << c.keymap << " group " << c.active_group << " key " << c.keycode << " shift "
                                    << c.modifiers.shift);
    EXPECT_EQ(pressed_shortcut_action(menu, keymap, press), c.action);
  }

  const TableKeymap ru_us({kRu, kUs});
  // The About panel takes Ctrl+W and Ctrl+Q by their keys as well.
  EXPECT_EQ(about_panel_key_action(pressed_shortcut_action(menu, ru_us, ru_us.press(kW, 0, ctrl))),
            PanelKeyAction::ClosePanel);
  EXPECT_EQ(about_panel_key_action(pressed_shortcut_action(menu, ru_us, ru_us.press(kQ, 0, ctrl))),
            PanelKeyAction::Quit);
  // AltGr makes the key type a character of its own (QWERTZ's Q key types @): not Ctrl+Q.
  const TableKeymap de_us({kDe, kUs});
  EXPECT_EQ(pressed_shortcut_action(menu, de_us, {kQ, 0, 2, '@', ctrl}), std::nullopt);
  EXPECT_EQ(pressed_shortcut_action(menu, ru_us, {kQ, 0, 2, 0, ctrl}), std::nullopt);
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
