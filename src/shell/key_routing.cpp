#include "shell/key_routing.h"

#include <array>

namespace ozc {

namespace {

constexpr std::array kPageFirst{KeyStep::FocusWidget, KeyStep::Shortcuts, KeyStep::Bindings};
constexpr std::array kMenuFirst{KeyStep::Shortcuts, KeyStep::FocusWidget, KeyStep::Bindings};

}  // namespace

std::optional<MenuAction> shortcut_action(const AppMenu& menu, const std::optional<Shortcut>& pressed) {
  if (!pressed) return std::nullopt;
  for (const Submenu& submenu : menu.submenus)
    for (const MenuItem& item : submenu.items)
      if (item.shortcut == pressed) return item.action;
  return std::nullopt;
}

bool page_asked_first(MenuAction action) {
  return action != MenuAction::PerformClose && action != MenuAction::Terminate;
}

std::span<const KeyStep> key_press_order(const std::optional<MenuAction>& shortcut) {
  if (shortcut && !page_asked_first(*shortcut)) return kMenuFirst;
  return kPageFirst;
}

PanelKeyAction about_panel_key_action(const std::optional<MenuAction>& shortcut) {
  if (shortcut == MenuAction::PerformClose) return PanelKeyAction::ClosePanel;
  if (shortcut == MenuAction::Terminate) return PanelKeyAction::Quit;
  return PanelKeyAction::None;
}

}  // namespace ozc
