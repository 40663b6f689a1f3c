// Native windows on GTK: creation and placement, and the platform half of the
// application's lifecycle (close, quit and reopen roads).

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "definition/app_definition.h"
#include "shell/about_panel.h"
#include "shell/app_lifecycle.h"
#include "shell/gtk/gtk_callback_guard.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/key_routing.h"
#include "shell/window_placement.h"

namespace ozc {

namespace {

class GtkLifecyclePlatform final : public LifecyclePlatform {
 public:
  explicit GtkLifecyclePlatform(GtkShell& shell) : shell_(shell) {}

  void schedule_pending() override;
  void destroy_window(const std::string& label) override;
  bool window_is_visible(const std::string& label) override;
  void present_window(const std::string& label) override;
  void show_about_panel(const AboutPanelInfo& info) override;
  void stop_loop(int exit_code) override { gtk_request_exit(shell_, exit_code); }
  void clean_up() override;
  // Quitting is the loop's ordinary end here; the process exits as the loop's end decides.
  void terminate() override { gtk_request_exit(shell_, 0); }

  AppLifecycle* lifecycle = nullptr;

 private:
  static gboolean runPendingIdle(gpointer data);

  GtkShell& shell_;
  guint idle_source_ = 0;
  GtkWidget* about_dialog_ = nullptr;  // at most one, as on other systems
};

}  // namespace

struct GtkLifecycleState {
  explicit GtkLifecycleState(GtkShell& shell) : platform(shell), lifecycle(platform) {
    platform.lifecycle = &lifecycle;
  }
  GtkLifecyclePlatform platform;
  AppLifecycle lifecycle;
};

namespace {

GtkLifecycleState& lifecycle_state_of(GtkShell& shell) {
  if (!shell.lifecycle) shell.lifecycle = std::make_shared<GtkLifecycleState>(shell);
  return *shell.lifecycle;
}

struct WindowContext {
  GtkShell* shell;
  std::string label;
};

gboolean GtkLifecyclePlatform::runPendingIdle(gpointer data) {
  return guard_callback([&]() -> gboolean {
    auto* platform = static_cast<GtkLifecyclePlatform*>(data);
    platform->idle_source_ = 0;
    platform->lifecycle->run_pending();
    return G_SOURCE_REMOVE;
  });
}

void GtkLifecyclePlatform::schedule_pending() {
  // Each pass handles what was queued before it; one idle source per pass is enough.
  if (idle_source_) return;
  idle_source_ = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, runPendingIdle, this, nullptr);
}

void GtkLifecyclePlatform::destroy_window(const std::string& label) {
  auto found = shell_.windows.find(label);
  if (found == shell_.windows.end()) return;
  // The destroy signal reports the window's end back to the lifecycle.
  gtk_widget_destroy(GTK_WIDGET(found->second));
}

bool GtkLifecyclePlatform::window_is_visible(const std::string& label) {
  auto found = shell_.windows.find(label);
  if (found == shell_.windows.end()) return false;
  GtkWidget* widget = GTK_WIDGET(found->second);
  if (!gtk_widget_get_mapped(widget)) return false;
  GdkWindow* native = gtk_widget_get_window(widget);
  return !native || !(gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED);
}

void GtkLifecyclePlatform::present_window(const std::string& label) {
  auto found = shell_.windows.find(label);
  if (found != shell_.windows.end()) gtk_window_present(found->second);
}

void GtkLifecyclePlatform::show_about_panel(const AboutPanelInfo& info) {
  if (about_dialog_) {
    gtk_window_present(GTK_WINDOW(about_dialog_));
    return;
  }
  // Not added to the GtkApplication: it is no window of the shell's and holds nothing open.
  about_dialog_ = gtk_new_about_dialog(info, shell_.definition->default_window_icon,
                                       gtk_application_get_active_window(shell_.application));
  // So the menu's Close Window and Quit shortcuts, which serve the application's windows only, work here too.
  gtk_attach_panel_shortcuts(shell_, about_dialog_);
  g_signal_connect_swapped(about_dialog_, "response", G_CALLBACK(gtk_widget_destroy), about_dialog_);
  g_signal_connect(about_dialog_, "destroy", G_CALLBACK(gtk_widget_destroyed), &about_dialog_);
  gtk_widget_show(about_dialog_);
  gtk_window_present(GTK_WINDOW(about_dialog_));
}

void GtkLifecyclePlatform::clean_up() {
  if (idle_source_) g_source_remove(std::exchange(idle_source_, 0));
  if (about_dialog_) gtk_widget_destroy(about_dialog_);
}

gboolean windowDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  return guard_callback([&]() -> gboolean {
    auto* context = static_cast<WindowContext*>(data);
    // Never closed in place: the close request travels the lifecycle's road.
    return !gtk_lifecycle(*context->shell).window_should_close(context->label);
  });
}

void windowDestroyed(GtkWidget*, gpointer data) {
  guard_callback([&] {
    auto* context = static_cast<WindowContext*>(data);
    GtkShell& shell = *context->shell;
    shell.windows.erase(context->label);
    for (auto it = shell.webview_window.begin(); it != shell.webview_window.end();) {
      if (it->second != context->label) {
        ++it;
        continue;
      }
      shell.webviews.erase(it->first);
      it = shell.webview_window.erase(it);
    }
    gtk_lifecycle(shell).window_destroyed(context->label);
  });
}

void freeWindowContext(gpointer data, GClosure*) {
  guard_callback([&] { delete static_cast<WindowContext*>(data); });
}

std::optional<MonitorArea> primary_monitor_area() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // Without a primary monitor (some X servers name none), the first one serves.
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return std::nullopt;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return MonitorArea{{static_cast<double>(area.x), static_cast<double>(area.y), static_cast<double>(area.width),
                      static_cast<double>(area.height)},
                     static_cast<double>(gdk_monitor_get_scale_factor(monitor))};
}

int to_pixels(double logical) { return static_cast<int>(std::lround(logical)); }

// The height that the menu bar, drawn inside the window, adds to the web view's.
int menu_bar_height(GtkWidget* window, GtkWidget* webview) {
  int window_minimum = 0;
  int webview_minimum = 0;
  gtk_widget_get_preferred_height(window, &window_minimum, nullptr);
  gtk_widget_get_preferred_height(webview, &webview_minimum, nullptr);
  return window_minimum > webview_minimum ? window_minimum - webview_minimum : 0;
}

constexpr const char* kShellKey = "ozc-shell";

// A key press goes to the focused widget first, the menu's shortcuts after
// (closing and quitting aside): GTK's own window runs the shortcuts first, so
// the page would never see an edit key the menu has. The web view takes every
// key and hands the ones the page leaves back to the window, declining them
// on that second pass.
gboolean shellWindowKeyPress(GtkWidget* widget, GdkEventKey* event) {
  return guard_callback([&]() -> gboolean {
    GtkWindow* window = GTK_WINDOW(widget);
    auto* shell = static_cast<GtkShell*>(g_object_get_data(G_OBJECT(widget), kShellKey));
    const std::optional<MenuAction> shortcut = shell ? gtk_shortcut_action(*shell, event) : std::nullopt;
    const std::optional<KeyStep> taken = route_key_press(shortcut, [&](KeyStep step) -> bool {
      switch (step) {
        case KeyStep::FocusWidget:
          return gtk_window_propagate_key_event(window, event);
        // The menu's shortcut as the routing matched it, so the key runs the item it was routed for;
        // GTK's own matching for anything else the window holds.
        case KeyStep::Shortcuts:
          if (shortcut && shell && gtk_activate_menu_action(*shell, *shortcut)) return true;
          return gtk_window_activate_key(window, event);
        // What GtkWindow's parent classes do with a key: the window's key bindings.
        case KeyStep::Bindings:
          return gtk_bindings_activate_event(G_OBJECT(widget), event);
      }
      return false;
    });
    return taken ? TRUE : FALSE;
  });
}

void shellWindowClassInit(gpointer window_class, gpointer) {
  guard_callback([&] { GTK_WIDGET_CLASS(window_class)->key_press_event = shellWindowKeyPress; });
}

// The application window with the key order above; registered once, as GLib types are.
GType shell_window_type() {
  static const GType type =
      g_type_register_static_simple(GTK_TYPE_APPLICATION_WINDOW, "OzcShellWindow", sizeof(GtkApplicationWindowClass),
                                    shellWindowClassInit, sizeof(GtkApplicationWindow), nullptr, GTypeFlags{});
  return type;
}

void create_window_with_webview(GtkShell& shell, const WindowSettings& settings) {
  GtkWidget* window = GTK_WIDGET(g_object_new(shell_window_type(), "application", shell.application, nullptr));
  g_object_set_data(G_OBJECT(window), kShellKey, &shell);
  gtk_window_set_title(GTK_WINDOW(window), settings.title.c_str());
  gtk_window_set_resizable(GTK_WINDOW(window), settings.resizable);
  WebKitWebView* webview = gtk_create_webview(shell, settings.label, settings);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(webview));

  // The application window adds its menu bar when realized; only then can it be measured.
  gtk_widget_realize(window);
  const double extra_height = menu_bar_height(window, GTK_WIDGET(webview));
  WindowSizeRequest size{settings.width,     settings.height + extra_height,
                         settings.min_width, std::nullopt,
                         settings.max_width, std::nullopt};
  if (settings.min_height) size.min_height = *settings.min_height + extra_height;
  if (settings.max_height) size.max_height = *settings.max_height + extra_height;
  const double width = std::max(size.width, size.min_width.value_or(0));
  const double height = std::max(size.height, size.min_height.value_or(0));
  gtk_window_set_default_size(GTK_WINDOW(window), to_pixels(width), to_pixels(height));

  GdkGeometry geometry{};
  int hints = 0;
  if (size.min_width || size.min_height) {
    geometry.min_width = to_pixels(size.min_width.value_or(0));
    geometry.min_height = to_pixels(size.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (size.max_width || size.max_height) {
    geometry.max_width = size.max_width ? to_pixels(*size.max_width) : G_MAXINT;
    geometry.max_height = size.max_height ? to_pixels(*size.max_height) : G_MAXINT;
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, static_cast<GdkWindowHints>(hints));

  if (settings.center) {
    if (auto position = centre_on_monitor(primary_monitor_area(), size))
      gtk_window_move(GTK_WINDOW(window), to_pixels(position->x), to_pixels(position->y));
  } else if (settings.x && settings.y) {
    gtk_window_move(GTK_WINDOW(window), to_pixels(*settings.x), to_pixels(*settings.y));
  }

  g_signal_connect_data(window, "delete-event", G_CALLBACK(windowDeleteEvent),
                        new WindowContext{&shell, settings.label}, freeWindowContext, GConnectFlags{});
  g_signal_connect_data(window, "destroy", G_CALLBACK(windowDestroyed), new WindowContext{&shell, settings.label},
                        freeWindowContext, GConnectFlags{});
  shell.windows[settings.label] = GTK_WINDOW(window);
  gtk_lifecycle(shell).window_created(settings.label);

  if (!settings.visible) return;
  gtk_widget_show_all(window);
  if (settings.focus) gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

AppLifecycle& gtk_lifecycle(GtkShell& shell) { return lifecycle_state_of(shell).lifecycle; }

GdkPixbuf* gtk_new_pixbuf(const RgbaImage& image) {
  const std::span<const uint8_t> pixels = image.bytes();
  if (image.width == 0 || image.height == 0 || pixels.size() != size_t{image.width} * image.height * 4) return nullptr;
  // A copy: the image's pixels need not outlive the pixbuf.
  GBytes* bytes = g_bytes_new(pixels.data(), pixels.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                static_cast<int>(image.height), static_cast<int>(image.width * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

void gtk_create_windows(GtkShell& shell) {
  // The compiled-in icon is the application's: every window of the program
  // shows it, the About panel included.
  if (GdkPixbuf* icon = gtk_new_pixbuf(shell.definition->default_window_icon)) {
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
  }
  for (const WindowSettings& settings : shell.definition->settings.app.windows)
    if (settings.create) create_window_with_webview(shell, settings);
}

void gtk_reopen(GtkShell& shell) { gtk_lifecycle(shell).reopen(); }

void gtk_open_urls(GtkShell& shell, std::vector<std::string> urls) { gtk_lifecycle(shell).open_urls(std::move(urls)); }

void gtk_end_of_loop(GtkShell& shell) { gtk_lifecycle(shell).end_of_loop(); }

}  // namespace ozc
