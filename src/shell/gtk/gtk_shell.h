#pragma once
// The GTK half of the window shell: what the application holds while it runs,
// and the hook points that each platform file fills in.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/menu_model.h"
#include "shell/shell_options.h"

namespace ozc {

struct AppDefinition;
struct WindowSettings;
struct AboutPanelInfo;
struct RgbaImage;
class AppLifecycle;

// Each part's own state, defined in that part's file and made on its first
// use there (a shared_ptr can hold a type this header only names).
struct GtkLifecycleState;  // gtk_window.cpp
struct GtkIpcState;        // gtk_ipc.cpp

// Everything the running shell owns. It is touched on the main thread only:
// GTK, GLib's default main context and WebKit call every callback there (each
// goes through guard_callback, which checks it in debug builds), so its maps
// and its parts' states need no lock. It lives until the process ends.
struct GtkShell {
  GtkApplication* application = nullptr;
  ShellOptions options;
  std::unique_ptr<AppDefinition> definition;
  // The one web context: the "ipc" and app-asset schemes and the website data store.
  WebKitWebContext* web_context = nullptr;
  std::vector<std::string> url_schemes;               // registered on the web context
  std::map<std::string, GtkWindow*> windows;          // by window label
  std::map<std::string, WebKitWebView*> webviews;     // by web-view label
  std::map<std::string, std::string> webview_window;  // web-view label -> window label
  std::shared_ptr<GtkLifecycleState> lifecycle;
  std::shared_ptr<GtkIpcState> ipc;
  std::optional<AppMenu> installed_menu;  // for its shortcuts
  int exit_code = 0;
  bool launched = false;       // the first activation has made the windows
  std::exception_ptr failure;  // a failure of a start-up step, raised after the loop
};

// Builds the menu bar model and installs it on the application (gtk_menu.cpp).
void gtk_install_app_menu_bar(GtkShell& shell);
// Creates every window of the definition whose `create` is on, with its web view (gtk_window.cpp).
void gtk_create_windows(GtkShell& shell);
// Creates the web context shared by every web view: data store, schemes (gtk_webview.cpp).
void gtk_create_web_context(GtkShell& shell);
// Creates the web view of a window, with its page scripts and policies, and loads its page (gtk_webview.cpp).
WebKitWebView* gtk_create_webview(GtkShell& shell, const std::string& window_label, const WindowSettings& settings);
// Registers the "ipc" and app-asset schemes on the web context (gtk_ipc.cpp).
void gtk_register_ipc_schemes(GtkShell& shell);
// Adds the "ipc" script-message handler to a web view's content manager (gtk_ipc.cpp).
void gtk_attach_ipc_message_handler(GtkShell& shell, WebKitUserContentManager* content_manager,
                                    const std::string& webview_label);
// Keeps the address of the document a web view has committed, the message way's origin (gtk_ipc.cpp).
void gtk_watch_committed_loads(GtkShell& shell, WebKitWebView* webview, const std::string& webview_label);
// Answers a second launch while the application runs (gtk_window.cpp).
void gtk_reopen(GtkShell& shell);
// The end-of-loop step: loop destroyed, exit event, clean-up (gtk_window.cpp).
void gtk_end_of_loop(GtkShell& shell);
// The close, quit and reopen roads of the running application (gtk_window.cpp).
AppLifecycle& gtk_lifecycle(GtkShell& shell);
// Files or addresses handed to the application: a shell event nothing handles (gtk_window.cpp).
void gtk_open_urls(GtkShell& shell, std::vector<std::string> urls);
// A new About dialog for the panel's information, showing the application's
// icon unless the information carries one; not a window of the shell's list (gtk_about.cpp).
GtkWidget* gtk_new_about_dialog(const AboutPanelInfo& info, const RgbaImage& application_icon, GtkWindow* parent);
// Gives a window outside the shell's list (the About panel) the menu's Close
// Window and Quit shortcuts: the first closes that window, the second quits (gtk_menu.cpp).
void gtk_attach_panel_shortcuts(GtkShell& shell, GtkWidget* panel);
// The action of the installed menu item whose shortcut the key press is, if
// any, matched by the key's place under any layout (gtk_menu.cpp).
std::optional<MenuAction> gtk_shortcut_action(GtkShell& shell, const GdkEventKey* event);
// Runs a menu item's action as choosing the item does; false for an action with no item (gtk_menu.cpp).
bool gtk_activate_menu_action(GtkShell& shell, MenuAction action);
// A new pixbuf holding a copy of the image; null when its pixels do not fit its size (gtk_window.cpp).
GdkPixbuf* gtk_new_pixbuf(const RgbaImage& image);
// Ends the event loop; the process then exits with `shell.exit_code` (gtk_shell.cpp).
void gtk_request_exit(GtkShell& shell, int exit_code);

}  // namespace ozc
