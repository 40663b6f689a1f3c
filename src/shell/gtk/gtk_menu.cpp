// The application menu on GTK: the menu model becomes a GMenu menu bar, each
// action a GAction of the application with its accelerator.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "definition/app_definition.h"
#include "shell/about_panel.h"
#include "shell/app_lifecycle.h"
#include "shell/gtk/gtk_callback_guard.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/key_routing.h"
#include "shell/menu_labels.h"
#include "shell/menu_model.h"

namespace ozc {

namespace {

// The label of the window that has the focus, if it is one of the shell's.
std::optional<std::string> active_window_label(GtkShell& shell) {
  // A window GTK reports as active that is not in `shell.windows`, such as the About panel, yields
  // no label.
  GtkWindow* active = gtk_application_get_active_window(shell.application);
  for (const auto& [label, window] : shell.windows)
    if (window == active) return label;
  return std::nullopt;
}

GtkWindow* active_window(GtkShell& shell) {
  auto label = active_window_label(shell);
  // The label was just found in `shell.windows`, so this reads an existing entry.
  return label ? shell.windows[*label] : nullptr;
}

WebKitWebView* focused_webview(GtkShell& shell) {
  auto label = active_window_label(shell);
  if (!label) return nullptr;
  // The first entry mapped to the active window wins; a window with several web views gets the
  // edit commands in that one only.
  for (const auto& [webview_label, window_label] : shell.webview_window)
    if (window_label == *label) return shell.webviews[webview_label];
  return nullptr;
}

bool window_has_state(GtkWindow* window, GdkWindowState state) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  // A window not yet realized has no GdkWindow and reads as having no state.
  return native && (gdk_window_get_state(native) & state);
}

void open_about_panel(GtkShell& shell) {
  const AppDefinition& definition = *shell.definition;
  gtk_lifecycle(shell).show_about_panel(
      default_about_panel_info(definition.package.name, definition.package.version.to_string(),
                               definition.settings.bundle.publisher, definition.settings.bundle.copyright));
}

void hide_application(GtkShell& shell) {
  // Only the shell's own windows are iconified; the About panel is not among them.
  for (const auto& [label, window] : shell.windows) gtk_window_iconify(window);
}

// Other applications' windows are not this application's to hide on Linux.
void hide_other_applications(GtkShell&) {}

// The quit road: end of loop, then termination, with no close request that a listener could hold
// back.
void quit_application(GtkShell& shell) { gtk_lifecycle(shell).quit(); }

void close_window(GtkShell& shell) {
  // Takes the same queued close road as the window's own close button, so listeners can still hold
  // it back. Without an active shell window nothing happens.
  if (auto label = active_window_label(shell)) gtk_lifecycle(shell).window_should_close(*label);
}

void edit_in_webview(GtkShell& shell, const char* command) {
  // A focused window without a web view ignores the edit command.
  if (WebKitWebView* webview = focused_webview(shell)) webkit_web_view_execute_editing_command(webview, command);
}

void toggle_full_screen(GtkShell& shell) {
  GtkWindow* window = active_window(shell);
  if (!window) return;
  // The state comes from the GdkWindow, so an unrealized window reads as not full screen and is
  // made full screen.
  if (window_has_state(window, GDK_WINDOW_STATE_FULLSCREEN))
    gtk_window_unfullscreen(window);
  else
    gtk_window_fullscreen(window);
}

void minimize_window(GtkShell& shell) {
  if (GtkWindow* window = active_window(shell)) gtk_window_iconify(window);
}

void zoom_window(GtkShell& shell) {
  GtkWindow* window = active_window(shell);
  if (!window) return;
  if (gtk_window_is_maximized(window))
    gtk_window_unmaximize(window);
  else
    gtk_window_maximize(window);
}

// Ties a model action to the name of its GAction and to the function that runs it.
struct ActionEntry {
  MenuAction action;
  const char* name;  // of the GAction in the "app" group
  void (*activate)(GtkShell& shell);
};

// The one table linking both ways: `add_actions` registers a GAction per entry, `action_entry`
// finds the name for an action, and `actionActivated` finds the function by name. With a duplicate
// name, only the first matching entry would run.
constexpr std::array kActions{
    ActionEntry{MenuAction::ShowAboutPanel, "about", open_about_panel},
    ActionEntry{MenuAction::Hide, "hide", hide_application},
    ActionEntry{MenuAction::HideOtherApplications, "hide-others", hide_other_applications},
    ActionEntry{MenuAction::Terminate, "quit", quit_application},
    ActionEntry{MenuAction::PerformClose, "close-window", close_window},
    ActionEntry{MenuAction::Undo, "undo", [](GtkShell& s) { edit_in_webview(s, WEBKIT_EDITING_COMMAND_UNDO); }},
    ActionEntry{MenuAction::Redo, "redo", [](GtkShell& s) { edit_in_webview(s, WEBKIT_EDITING_COMMAND_REDO); }},
    ActionEntry{MenuAction::Cut, "cut", [](GtkShell& s) { edit_in_webview(s, WEBKIT_EDITING_COMMAND_CUT); }},
    ActionEntry{MenuAction::Copy, "copy", [](GtkShell& s) { edit_in_webview(s, WEBKIT_EDITING_COMMAND_COPY); }},
    ActionEntry{MenuAction::Paste, "paste", [](GtkShell& s) { edit_in_webview(s, WEBKIT_EDITING_COMMAND_PASTE); }},
    ActionEntry{MenuAction::SelectAll, "select-all",
                [](GtkShell& s) { edit_in_webview(s, WEBKIT_EDITING_COMMAND_SELECT_ALL); }},
    ActionEntry{MenuAction::ToggleFullScreen, "toggle-full-screen", toggle_full_screen},
    ActionEntry{MenuAction::PerformMiniaturize, "minimize", minimize_window},
    ActionEntry{MenuAction::PerformZoom, "zoom", zoom_window},
};

// A linear search; an action outside the table gives null, and its menu item is built with no
// action at all.
const ActionEntry* action_entry(MenuAction action) {
  for (const ActionEntry& entry : kActions)
    if (entry.action == action) return &entry;
  return nullptr;
}

// Every action of the table comes here, with the shell; its name tells which it is.
void actionActivated(GSimpleAction* action, GVariant*, gpointer data) {
  guard_callback([&] {
    const std::string_view name = g_action_get_name(G_ACTION(action));
    for (const ActionEntry& entry : kActions) {
      // Compares the characters of `entry.name` with those of the activated action's name.
      if (entry.name != name) continue;
      entry.activate(*static_cast<GtkShell*>(data));
      return;
    }
  });
}

// GTK reads "_" as a mnemonic marker; the stripped label shows every character as it is.
std::string menu_label_text(std::string_view label) {
  std::string escaped;
  // Each "_" left after stripping is doubled, so "a_b" becomes "a__b" and GTK shows "a_b".
  for (char c : strip_mnemonic(label)) {
    escaped += c;
    if (c == '_') escaped += '_';
  }
  return escaped;
}

GMenuModel* new_gmenu(const std::vector<MenuItem>& items) {
  GMenu* menu = g_menu_new();
  GMenu* section = g_menu_new();
  // GMenu has no separator item: a separator closes one section and opens the next.
  auto closeSection = [&] {
    // Empty sections are never appended: a leading separator or two separators in a row add
    // nothing.
    if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0)
      g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
    // The menu keeps its own reference to an appended section, so this one is dropped and a fresh
    // section started.
    g_object_unref(section);
    section = g_menu_new();
  };
  for (const MenuItem& item : items) {
    if (item.kind == StandardItemKind::Separator) {
      closeSection();
      continue;
    }
    GMenuItem* entry = nullptr;
    if (item.submenu_items) {
      // Nested submenus are built recursively; the item keeps the model, so the local reference is
      // released.
      GMenuModel* submenu = new_gmenu(*item.submenu_items);
      entry = g_menu_item_new_submenu(menu_label_text(item.label).c_str(), submenu);
      g_object_unref(submenu);
    } else {
      const ActionEntry* action = action_entry(item.action);
      // Items whose action has no table entry get no detailed action name.
      const std::string detailed = action ? std::string("app.") + action->name : std::string();
      entry = g_menu_item_new(menu_label_text(item.label).c_str(), action ? detailed.c_str() : nullptr);
    }
    g_menu_append_item(section, entry);
    g_object_unref(entry);
  }
  closeSection();
  // After the final `closeSection` this releases the fresh, unused section it created.
  g_object_unref(section);
  return G_MENU_MODEL(menu);
}

class GtkMenuBarPlatform final : public MenuBarPlatform {
 public:
  explicit GtkMenuBarPlatform(GtkShell& shell) : shell_(shell) {}

  void set_main_menu(const AppMenu& menu) override {
    // Each call builds a whole new bar, one submenu per model submenu, and replaces the
    // application's menubar.
    GMenu* bar = g_menu_new();
    for (const Submenu& submenu : menu.submenus) {
      GMenuModel* model = new_gmenu(submenu.items);
      g_menu_append_submenu(bar, menu_label_text(submenu.title).c_str(), model);
      g_object_unref(model);
    }
    gtk_application_set_menubar(shell_.application, G_MENU_MODEL(bar));
    g_object_unref(bar);
  }
  // GTK keeps no Windows, Help or Services menu of its own: nothing to register.
  void set_windows_menu(const Submenu&) override {}
  void set_help_menu(const Submenu&) override {}
  void set_services_menu(const MenuItem&) override {}

 private:
  GtkShell& shell_;
};

void add_actions(GtkShell& shell, const AppMenu& menu) {
  // Always enabled: nothing greys an item out.
  std::array<GActionEntry, kActions.size()> entries{};
  for (std::size_t i = 0; i < kActions.size(); ++i)
    entries[i] = {.name = kActions[i].name, .activate = actionActivated};
  // The shell is the user data that every activation passes to `actionActivated`.
  g_action_map_add_action_entries(G_ACTION_MAP(shell.application), entries.data(), static_cast<gint>(entries.size()),
                                  &shell);
  // Only the direct items of each top-level submenu get accelerators; items inside nested submenus
  // get none. Items without a table action or without an accelerator are skipped.
  for (const Submenu& submenu : menu.submenus) {
    for (const MenuItem& item : submenu.items) {
      const ActionEntry* entry = action_entry(item.action);
      const std::string accelerator = gtk_accelerator(item.shortcut);
      if (!entry || accelerator.empty()) continue;
      const std::string detailed = std::string("app.") + entry->name;
      const char* accelerators[] = {accelerator.c_str(), nullptr};
      gtk_application_set_accels_for_action(shell.application, detailed.c_str(), accelerators);
    }
  }
}

// The labels read the name GLib holds for the application; the first submenu's title is the package's.
AppMenu default_app_menu(const GtkShell& shell) {
  // May be null when no application name is known; the menu is then built without one.
  const char* application_name = g_get_application_name();
  return build_default_app_menu(shell.definition->package.name,
                                application_name ? std::optional<std::string_view>(application_name) : std::nullopt);
}

// The display's keymap, read as the shortcut matching asks.
class GdkKeymapReader final : public Keymap {
 public:
  explicit GdkKeymapReader(GdkKeymap* keymap) : keymap_(keymap) {}

  std::vector<uint32_t> unshifted_characters(uint32_t keycode) const override {
    std::vector<uint32_t> characters;
    GdkKeymapKey* keys = nullptr;
    guint* keyvals = nullptr;
    gint count = 0;
    // A keycode with no entries gives an empty list.
    if (!gdk_keymap_get_entries_for_keycode(keymap_, keycode, &keys, &keyvals, &count)) return characters;
    for (gint i = 0; i < count; ++i) {
      // Keeps only level-0 characters, one slot per group. Entries for groups 0 and 2 give three
      // slots, with slot 1 left at 0.
      if (keys[i].level != 0 || keys[i].group < 0) continue;
      const auto group = static_cast<std::size_t>(keys[i].group);
      if (characters.size() <= group) characters.resize(group + 1, 0);
      characters[group] = gdk_keyval_to_unicode(keyvals[i]);
    }
    g_free(keys);
    g_free(keyvals);
    return characters;
  }

  bool group_types(uint32_t group, uint32_t character) const override {
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // The character is turned into a keyval first; no entry for it means no group types it.
    if (!gdk_keymap_get_entries_for_keyval(keymap_, gdk_unicode_to_keyval(character), &keys, &count)) return false;
    bool found = false;
    for (gint i = 0; i < count && !found; ++i)
      found = keys[i].group >= 0 && static_cast<uint32_t>(keys[i].group) == group;
    g_free(keys);
    return found;
  }

 private:
  GdkKeymap* keymap_;
};

KeyPress key_press_of_event(GdkKeymap* keymap, const GdkEventKey* event) {
  // Super arrives as a raw modifier on X11; accelerators are matched on the virtual ones.
  auto state = static_cast<GdkModifierType>(event->state);
  // Adds the virtual modifiers to the raw state, so that Super shows as GDK_SUPER_MASK.
  gdk_keymap_add_virtual_modifiers(keymap, &state);
  // The default accelerator mask drops bits such as the lock keys, so Caps Lock does not stop a
  // shortcut from matching.
  const guint mask = state & gtk_accelerator_get_default_mod_mask();
  gint level = 0;
  // The level is worked out from the event's own state, not the one with virtual modifiers added.
  gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, static_cast<GdkModifierType>(event->state),
                                      event->group, nullptr, nullptr, &level, nullptr);
  return {.keycode = event->hardware_keycode,
          .group = event->group,
          .level = level > 0 ? static_cast<uint32_t>(level) : 0,
          .character = gdk_keyval_to_unicode(event->keyval),
          .modifiers = {.primary = (mask & GDK_CONTROL_MASK) != 0,
                        .shift = (mask & GDK_SHIFT_MASK) != 0,
                        .alt = (mask & GDK_MOD1_MASK) != 0,
                        .super = (mask & GDK_SUPER_MASK) != 0}};
}

gboolean panelKeyPress(GtkWidget* panel, GdkEventKey* event, gpointer data) {
  return guard_callback([&]() -> gboolean {
    auto& shell = *static_cast<GtkShell*>(data);
    // The panel's key is matched against the installed menu's shortcuts, and the match is mapped
    // to closing the panel, quitting, or nothing.
    switch (about_panel_key_action(gtk_shortcut_action(shell, event))) {
      case PanelKeyAction::ClosePanel:
        gtk_widget_destroy(panel);
        // TRUE stops GTK from handling the key any further.
        return TRUE;
      case PanelKeyAction::Quit:
        gtk_lifecycle(shell).quit();
        return TRUE;
      case PanelKeyAction::None:
        break;
    }
    // FALSE leaves the key to GTK's usual handling.
    return FALSE;
  });
}

}  // namespace

std::optional<MenuAction> gtk_shortcut_action(GtkShell& shell, const GdkEventKey* event) {
  // With no installed menu (`default_menu` off), no key ever matches a shortcut.
  if (!shell.installed_menu) return std::nullopt;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  return pressed_shortcut_action(*shell.installed_menu, GdkKeymapReader(keymap), key_press_of_event(keymap, event));
}

bool gtk_activate_menu_action(GtkShell& shell, MenuAction action) {
  const ActionEntry* entry = action_entry(action);
  if (!entry) return false;
  // Activating through the action group runs `actionActivated`, just as a menu click does.
  g_action_group_activate_action(G_ACTION_GROUP(shell.application), entry->name, nullptr);
  return true;
}

void gtk_attach_panel_shortcuts(GtkShell& shell, GtkWidget* panel) {
  // Each key press reads the shell through this pointer.
  g_signal_connect(panel, "key-press-event", G_CALLBACK(panelKeyPress), &shell);
}

void gtk_install_app_menu_bar(GtkShell& shell) {
  if (!shell.options.default_menu) return;
  AppMenu menu = default_app_menu(shell);
  // The actions are registered before the bar is installed, so every "app." name the bar uses
  // already exists.
  add_actions(shell, menu);
  GtkMenuBarPlatform platform(shell);
  install_app_menu_bar(menu, platform);
  // Kept for `gtk_shortcut_action`, which matches key presses against this menu.
  shell.installed_menu = std::move(menu);
}

}  // namespace ozc
