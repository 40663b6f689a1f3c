/*
 * Turns a key press into the menu action its shortcut names, and picks the order in which the
 * focused widget, the menu's shortcuts and the window's bindings are offered the key. A window
 * passes the result of pressed_shortcut_action to key_press_order, which route_key_press walks.
 * The About panel uses about_panel_key_action instead.
 */
#include "shell/key_routing.h"

#include <array>

#include "support/ascii.h"

namespace ozc {

namespace {

// The usual order: the page first, and the menu only for a key the page leaves.
constexpr std::array kPageFirst{KeyStep::FocusWidget, KeyStep::Shortcuts, KeyStep::Bindings};
// Used only for actions page_asked_first refuses, Close Window and Quit, so the menu acts even
// when the page would take the key.
constexpr std::array kMenuFirst{KeyStep::Shortcuts, KeyStep::FocusWidget, KeyStep::Bindings};

}  // namespace

std::optional<MenuAction> shortcut_action(const AppMenu& menu, const std::optional<Shortcut>& pressed) {
  if (!pressed) return std::nullopt;
  for (const Submenu& submenu : menu.submenus)
    for (const MenuItem& item : submenu.items)
      if (item.shortcut == pressed) return item.action;
  return std::nullopt;
}

std::optional<MenuAction> pressed_shortcut_action(const AppMenu& menu, const Keymap& keymap, const KeyPress& press) {
  if (auto action = shortcut_action(menu, shortcut_of_gtk_key(press.character, press.modifiers))) return action;
  // With AltGr and the like the key typed a character of its own; its letter does not count.
  if (press.level > 1) return std::nullopt;
  const std::vector<uint32_t> characters = keymap.unshifted_characters(press.keycode);
  // Tries every other group's unshifted character. With US as group 0 and Russian active, the W
  // key gives 'w' from group 0, so Ctrl+W, unless the Russian group types 'w' on some key.
  for (uint32_t group = 0; group < characters.size(); ++group) {
    if (group == press.group) continue;
    const std::optional<Shortcut> shortcut = shortcut_of_gtk_key(characters[group], press.modifiers);
    if (!shortcut || keymap.group_types(press.group, static_cast<unsigned char>(ascii_lower(shortcut->key)))) continue;
    if (auto action = shortcut_action(menu, shortcut)) return action;
  }
  return std::nullopt;
}

bool page_asked_first(MenuAction action) {
  return action != MenuAction::PerformClose && action != MenuAction::Terminate;
}

std::span<const KeyStep> key_press_order(const std::optional<MenuAction>& shortcut) {
  if (shortcut && !page_asked_first(*shortcut)) return kMenuFirst;
  return kPageFirst;
}

// Any action other than Close Window and Quit, and no action at all, leaves the key to the panel.
PanelKeyAction about_panel_key_action(const std::optional<MenuAction>& shortcut) {
  if (shortcut == MenuAction::PerformClose) return PanelKeyAction::ClosePanel;
  if (shortcut == MenuAction::Terminate) return PanelKeyAction::Quit;
  return PanelKeyAction::None;
}

}  // namespace ozc
