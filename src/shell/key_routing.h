#pragma once
// Where a key press goes. In a window of the shell's the focused widget (the
// page's editor) is asked first, so a page that takes a key, Ctrl+Z in a code
// editor say, keeps it; only a key it leaves reaches the menu's shortcuts,
// then the window's own key bindings. Close Window and Quit are the
// exceptions. The About panel, which no menu serves, takes the menu's Close
// Window and Quit shortcuts itself.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "shell/menu_model.h"

namespace ozc {

enum class KeyStep {
  FocusWidget,  // the widget with the focus: the web view, so the page
  Shortcuts,    // the menu's shortcuts
  Bindings,     // the window's own key bindings (focus movement and the like)
};

// The action of the menu item whose shortcut the key press is; none when no item has it.
std::optional<MenuAction> shortcut_action(const AppMenu& menu, const std::optional<Shortcut>& pressed);

// A key press as the window reports it.
struct KeyPress {
  uint32_t keycode = 0;  // the key's hardware code: its place on the keyboard
  uint32_t group = 0;    // the keymap group (layout) that was active
  // The level the held modifiers chose in that group: 0 none, 1 Shift or
  // Caps Lock, 2 and up AltGr and the like.
  uint32_t level = 0;
  uint32_t character = 0;  // the Unicode character the key typed; 0 for none
  GtkKeyModifiers modifiers;
};

// The keyboard's layouts, as far as shortcut matching reads them.
class Keymap {
 public:
  virtual ~Keymap() = default;
  // The Unicode character the key types without Shift in each group, by
  // group number; 0 for a group where it types none.
  virtual std::vector<uint32_t> unshifted_characters(uint32_t keycode) const = 0;
  // Whether some key types `character` in `group`, at any level.
  virtual bool group_types(uint32_t group, uint32_t character) const = 0;
};

// The action of the menu item whose shortcut the key press is, matched as GTK
// matches its own accelerators, so that a shortcut works under any layout:
// the character the key typed first (AZERTY's A key types q: it is Ctrl+Q);
// failing that, the letter the same key types unshifted in another group
// (the W key types a Cyrillic letter on a Russian layout, and is still Ctrl+W
// there), unless the active group has that letter on a key of its own (with
// German and US layouts, the German Y key, where US has Z, is not Ctrl+Z).
std::optional<MenuAction> pressed_shortcut_action(const AppMenu& menu, const Keymap& keymap, const KeyPress& press);

// Whether the page is asked before the menu about a key that is `action`'s
// shortcut. Not for Close Window and Quit: a page that takes every key, or
// one too busy to answer, must not keep the user from closing or quitting.
bool page_asked_first(MenuAction action);

// The order in which a window offers a key press that is `shortcut`'s (none:
// a key no menu item has).
std::span<const KeyStep> key_press_order(const std::optional<MenuAction>& shortcut);

// Offers the key press to each step in order until one takes it (`take`
// answers true); gives the step that took it, none when every step left it.
// The web engine answers a key later: it takes every key at first and hands
// one the page left back to the window, where it comes through here again,
// declined by the web view this time. So the page sees each key once and a
// shortcut runs once, and only for a key the page left.
template <typename Take>
std::optional<KeyStep> route_key_press(const std::optional<MenuAction>& shortcut, Take&& take) {
  for (KeyStep step : key_press_order(shortcut))
    if (take(step)) return step;
  return std::nullopt;
}

// What a key press does on the About panel.
enum class PanelKeyAction { None, ClosePanel, Quit };

// The panel is no window of the shell's list: the menu's Close Window shortcut
// closes the panel itself and Quit quits; every other key is the panel's own.
PanelKeyAction about_panel_key_action(const std::optional<MenuAction>& shortcut);

}  // namespace ozc
