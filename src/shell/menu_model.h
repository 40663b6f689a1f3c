#pragma once
// The application's menu bar as data: the standard item kinds with their
// labels, shortcuts and actions, the default bar, and its installation.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ozc {

enum class StandardItemKind {
  Separator,
  About,
  Services,
  Hide,
  HideOthers,
  Quit,
  CloseWindow,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  ToggleFullScreen,
  Minimize,
  Zoom,
};

// What choosing an item does; each names one native action.
enum class MenuAction {
  None,
  ShowAboutPanel,
  Hide,
  HideOtherApplications,
  Terminate,
  PerformClose,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  ToggleFullScreen,
  PerformMiniaturize,
  PerformZoom,
};

struct ModifierSet {
  bool option = false;
  bool shift = false;
  bool control = false;
  bool command = false;

  friend bool operator==(const ModifierSet&, const ModifierSet&) = default;
};

// A key (its upper-case letter, as on the key cap) and the modifiers held with it.
struct Shortcut {
  char key = 0;
  ModifierSet modifiers;

  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

// What a kind fixes for every item made from it.
struct StandardItemSpec {
  StandardItemKind kind;
  std::string_view label;  // for About/Hide/Quit the word the application's name follows
  bool label_takes_app_name;
  std::optional<Shortcut> shortcut;
  MenuAction action;
  bool carries_submenu;  // Services: a submenu the system fills
};

// Every kind's fixed values, one row per kind.
std::span<const StandardItemSpec> standard_item_specs();
const StandardItemSpec& standard_item_spec(StandardItemKind kind);

struct MenuItem {
  StandardItemKind kind = StandardItemKind::Separator;
  std::string label;  // with mnemonic markers; empty for a separator
  std::optional<Shortcut> shortcut;
  MenuAction action = MenuAction::None;
  bool enabled = true;
  // Present for an item that opens a submenu of its own (Services).
  std::optional<std::vector<MenuItem>> submenu_items;
};

struct Submenu {
  std::string title;  // with mnemonic markers
  std::optional<std::string> identifier;
  bool enabled = true;
  std::vector<MenuItem> items;
};

struct AppMenu {
  std::vector<Submenu> submenus;  // left to right
};

// Identifiers by which installation finds the Window and Help submenus.
inline constexpr std::string_view kWindowMenuIdentifier = "window-menu";
inline constexpr std::string_view kHelpMenuIdentifier = "help-menu";

// An item of `kind`; `app_name` is the name the system reports for the running
// application, used by the About, Hide and Quit labels.
MenuItem new_standard_menu_item(StandardItemKind kind, std::optional<std::string_view> app_name);

// The default bar: the application submenu (titled `package_name`), File,
// Edit, View, Window and Help.
AppMenu build_default_app_menu(std::string_view package_name, std::optional<std::string_view> app_name);

// The key equivalent a native item gets: the key in lower case, empty without a shortcut.
std::string key_equivalent(const std::optional<Shortcut>& shortcut);
// The native key-equivalent modifier mask; 0 without a shortcut.
uint32_t key_equivalent_modifier_mask(const std::optional<Shortcut>& shortcut);
// The GTK accelerator text ("<Primary><Shift>z"); empty without a shortcut.
// Command maps to Ctrl, Option to Alt, Control to Super, so every shortcut stays distinct.
std::string gtk_accelerator(const std::optional<Shortcut>& shortcut);

// The modifiers GTK reports with a key press.
struct GtkKeyModifiers {
  bool primary = false;  // Ctrl
  bool shift = false;
  bool alt = false;
  bool super = false;
};
// The shortcut a key press stands for under the mapping of `gtk_accelerator`;
// `character` is the key's Unicode character, in either case. None for a key
// no shortcut can use: shortcuts are letters.
std::optional<Shortcut> shortcut_of_gtk_key(uint32_t character, GtkKeyModifiers modifiers);

// The native side of installing a bar.
class MenuBarPlatform {
 public:
  virtual ~MenuBarPlatform() = default;
  // Makes the bar the application's main menu.
  virtual void set_main_menu(const AppMenu& menu) = 0;
  // Registers the submenu that lists the application's windows.
  virtual void set_windows_menu(const Submenu& submenu) = 0;
  // Registers the submenu the system treats as the application's help.
  virtual void set_help_menu(const Submenu& submenu) = 0;
  // Registers the submenu of the Services item, which the system fills.
  virtual void set_services_menu(const MenuItem& services_item) = 0;
};

// Sets the bar, then registers the Window and Help submenus found by their identifiers
// and every Services submenu.
void install_app_menu_bar(const AppMenu& menu, MenuBarPlatform& platform);

}  // namespace ozc
