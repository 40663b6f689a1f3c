/*
 * Builds the menu bar as plain data and maps its shortcuts to native and GTK forms. A fixed table
 * gives each standard item kind its label, shortcut, action and Services flag.
 * new_standard_menu_item copies a row, and build_default_app_menu lays the rows out into the six
 * default submenus. install_app_menu_bar hands the finished bar to a MenuBarPlatform, finding the
 * Window and Help submenus by identifier and each Services item by its submenu.
 * shortcut_of_gtk_key reverses gtk_accelerator's modifier mapping, so a GTK key press can be
 * matched against the same Shortcut values the table holds.
 */
#include "shell/menu_model.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "shell/menu_labels.h"
#include "support/ascii.h"

namespace ozc {

namespace {

using Kind = StandardItemKind;

// The modifier combinations the table's shortcuts use.
constexpr ModifierSet kCommand{.command = true};
constexpr ModifierSet kShiftCommand{.shift = true, .command = true};
constexpr ModifierSet kOptionCommand{.option = true, .command = true};
constexpr ModifierSet kControlCommand{.control = true, .command = true};

// A label's "&" marks its mnemonic. Undo and Redo share the key Z and differ only by Shift.
constexpr std::array kSpecs{
    StandardItemSpec{Kind::Separator, "", false, std::nullopt, MenuAction::None, false},
    StandardItemSpec{Kind::About, "About", true, std::nullopt, MenuAction::ShowAboutPanel, false},
    StandardItemSpec{Kind::Services, "Services", false, std::nullopt, MenuAction::None, true},
    StandardItemSpec{Kind::Hide, "Hide", true, Shortcut{'H', kCommand}, MenuAction::Hide, false},
    StandardItemSpec{Kind::HideOthers, "Hide Others", false, Shortcut{'H', kOptionCommand},
                     MenuAction::HideOtherApplications, false},
    StandardItemSpec{Kind::Quit, "Quit", true, Shortcut{'Q', kCommand}, MenuAction::Terminate, false},
    StandardItemSpec{Kind::CloseWindow, "C&lose Window", false, Shortcut{'W', kCommand}, MenuAction::PerformClose,
                     false},
    StandardItemSpec{Kind::Undo, "Undo", false, Shortcut{'Z', kCommand}, MenuAction::Undo, false},
    StandardItemSpec{Kind::Redo, "Redo", false, Shortcut{'Z', kShiftCommand}, MenuAction::Redo, false},
    StandardItemSpec{Kind::Cut, "Cu&t", false, Shortcut{'X', kCommand}, MenuAction::Cut, false},
    StandardItemSpec{Kind::Copy, "&Copy", false, Shortcut{'C', kCommand}, MenuAction::Copy, false},
    StandardItemSpec{Kind::Paste, "&Paste", false, Shortcut{'V', kCommand}, MenuAction::Paste, false},
    StandardItemSpec{Kind::SelectAll, "Select &All", false, Shortcut{'A', kCommand}, MenuAction::SelectAll, false},
    StandardItemSpec{Kind::ToggleFullScreen, "Toggle Full Screen", false, Shortcut{'F', kControlCommand},
                     MenuAction::ToggleFullScreen, false},
    StandardItemSpec{Kind::Minimize, "&Minimize", false, Shortcut{'M', kCommand}, MenuAction::PerformMiniaturize,
                     false},
    StandardItemSpec{Kind::Zoom, "Zoom", false, std::nullopt, MenuAction::PerformZoom, false},
};

// One submenu of the default bar, as the kinds of its items.
struct SubmenuLayout {
  // An empty title makes build_default_app_menu use the package name instead.
  std::string_view title;  // empty: the package name
  std::optional<std::string_view> identifier;
  std::vector<Kind> items;
};

// Built on the first call and kept afterwards. Separators repeat where the layout needs them.
const std::array<SubmenuLayout, 6>& default_layout() {
  static const std::array<SubmenuLayout, 6> layout{{
      {"",
       std::nullopt,
       {Kind::About, Kind::Separator, Kind::Services, Kind::Separator, Kind::Hide, Kind::HideOthers, Kind::Separator,
        Kind::Quit}},
      {"File", std::nullopt, {Kind::CloseWindow}},
      {"Edit",
       std::nullopt,
       {Kind::Undo, Kind::Redo, Kind::Separator, Kind::Cut, Kind::Copy, Kind::Paste, Kind::SelectAll}},
      {"View", std::nullopt, {Kind::ToggleFullScreen}},
      {"Window", kWindowMenuIdentifier, {Kind::Minimize, Kind::Zoom, Kind::Separator, Kind::CloseWindow}},
      {"Help", kHelpMenuIdentifier, {}},
  }};
  return layout;
}

// Returns the first submenu whose identifier equals `identifier`. A submenu without an identifier
// never matches. Gives null when none matches.
const Submenu* find_submenu(const AppMenu& menu, std::string_view identifier) {
  auto found = std::find_if(menu.submenus.begin(), menu.submenus.end(),
                            [&](const Submenu& submenu) { return submenu.identifier == identifier; });
  return found == menu.submenus.end() ? nullptr : &*found;
}

}  // namespace

std::span<const StandardItemSpec> standard_item_specs() { return kSpecs; }

// A linear search by kind, not by index, so the table's row order does not matter. A kind with no
// row throws, which shows that the table and the enum have drifted apart.
const StandardItemSpec& standard_item_spec(StandardItemKind kind) {
  auto found = std::find_if(kSpecs.begin(), kSpecs.end(), [&](const auto& spec) { return spec.kind == kind; });
  if (found == kSpecs.end()) throw std::logic_error("standard menu item kind without a table row");
  return *found;
}

// Only About, Hide and Quit add the name. Services gets an empty submenu list, which is how
// install_app_menu_bar recognises it.
MenuItem new_standard_menu_item(StandardItemKind kind, std::optional<std::string_view> app_name) {
  const StandardItemSpec& spec = standard_item_spec(kind);
  MenuItem item;
  item.kind = kind;
  item.label = spec.label_takes_app_name ? compose_app_named_label(spec.label, app_name) : std::string(spec.label);
  item.shortcut = spec.shortcut;
  item.action = spec.action;
  if (spec.carries_submenu) item.submenu_items.emplace();
  return item;
}

// Every item is made afresh from its row, so two Close Window items, in File and in Window, are
// separate copies.
AppMenu build_default_app_menu(std::string_view package_name, std::optional<std::string_view> app_name) {
  AppMenu menu;
  for (const SubmenuLayout& layout : default_layout()) {
    Submenu submenu;
    submenu.title = std::string(layout.title.empty() ? package_name : layout.title);
    if (layout.identifier) submenu.identifier = std::string(*layout.identifier);
    for (Kind kind : layout.items) submenu.items.push_back(new_standard_menu_item(kind, app_name));
    menu.submenus.push_back(std::move(submenu));
  }
  return menu;
}

std::string key_equivalent(const std::optional<Shortcut>& shortcut) {
  if (!shortcut) return {};
  // The key cap letter in lower case, so 'Z' gives "z". Shift stays in the modifier mask.
  return std::string(1, ascii_lower(shortcut->key));
}

// Each modifier sets its own bit and the bits combine by OR. Shift+Command gives 0x20000 |
// 0x100000 = 0x120000.
uint32_t key_equivalent_modifier_mask(const std::optional<Shortcut>& shortcut) {
  if (!shortcut) return 0;
  const ModifierSet& m = shortcut->modifiers;
  uint32_t mask = 0;
  if (m.option) mask |= 0x80000;
  if (m.shift) mask |= 0x20000;
  if (m.control) mask |= 0x40000;
  if (m.command) mask |= 0x100000;
  return mask;
}

// Modifiers appear in a fixed order: Super, Primary, Alt, Shift. Redo becomes "<Primary><Shift>z"
// and Toggle Full Screen becomes "<Super><Primary>f".
std::string gtk_accelerator(const std::optional<Shortcut>& shortcut) {
  if (!shortcut) return {};
  const ModifierSet& m = shortcut->modifiers;
  std::string accelerator;
  if (m.control) accelerator += "<Super>";
  if (m.command) accelerator += "<Primary>";
  if (m.option) accelerator += "<Alt>";
  if (m.shift) accelerator += "<Shift>";
  return accelerator + key_equivalent(shortcut);
}

// Folds a lower-case ASCII letter to upper case, then rejects anything outside A–Z. Typing 'q'
// with Ctrl gives Shortcut{'Q', command}, which equals Quit's shortcut. Super maps back to control
// and Ctrl to command, mirroring gtk_accelerator.
std::optional<Shortcut> shortcut_of_gtk_key(uint32_t character, GtkKeyModifiers modifiers) {
  if (character >= 'a' && character <= 'z') character -= 'a' - 'A';
  if (character < 'A' || character > 'Z') return std::nullopt;
  return Shortcut{
      static_cast<char>(character),
      {.option = modifiers.alt, .shift = modifiers.shift, .control = modifiers.super, .command = modifiers.primary}};
}

// The main menu is set before the Window and Help registrations, which refer to its submenus. Only
// top-level items of each submenu are scanned for Services, and every one found is registered.
void install_app_menu_bar(const AppMenu& menu, MenuBarPlatform& platform) {
  platform.set_main_menu(menu);
  if (const Submenu* window_menu = find_submenu(menu, kWindowMenuIdentifier)) platform.set_windows_menu(*window_menu);
  if (const Submenu* help_menu = find_submenu(menu, kHelpMenuIdentifier)) platform.set_help_menu(*help_menu);
  for (const Submenu& submenu : menu.submenus)
    for (const MenuItem& item : submenu.items)
      if (item.submenu_items) platform.set_services_menu(item);
}

}  // namespace ozc
