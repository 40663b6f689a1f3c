// The web view on WebKitGTK: the web context with its persistent website
// data, the page scripts, the settings, the policies, file drops, the extra
// mouse buttons and the reload after a crashed web process.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bridge/page_base_address.h"
#include "definition/app_definition.h"
#include "shell/gtk/gtk_callback_guard.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/navigation_policy.h"
#include "shell/page_scripts.h"
#include "shell/private_folder.h"
#include "shell/webview_settings.h"

namespace ozc {

namespace {

constexpr const char* kCookieFile = "cookies.sqlite";
constexpr const char* kContextKey = "ozc-webview-context";

// What one drag over a web view tells the shell.
struct DragDropEvent {
  enum class Kind { Enter, Over, Drop, Leave };
  Kind kind = Kind::Enter;
  std::string window_label;
  std::vector<std::string> paths;  // entering and dropping
  double x = 0;
  double y = 0;
};

// Per web view: who it is, and the little state its event handlers keep.
struct WebviewContext {
  GtkShell* shell = nullptr;
  std::string label;
  std::string window_label;
  // Click counting of the extra mouse buttons (GDK counts only after the fact).
  guint last_button = 0;
  guint32 last_press_time = 0;
  double last_press_x = 0;
  double last_press_y = 0;
  int click_count = 0;
  // GDK's modifier state has no bits for buttons 8 and 9: kept here while they are down.
  bool back_down = false;
  bool forward_down = false;
  // Drag state: GTK has no enter signal and sends a leave before every drop.
  bool drag_inside = false;
  bool drop_requested = false;
  bool leave_pending = false;
  double drag_x = 0;
  double drag_y = 0;
};

// The shell's event queue has no listener for drag-and-drop events in this
// system; queuing keeps the engine's question answered at once and the
// event's handling off the drag's own stack.
gboolean dragDropEventDispatch(gpointer data) {
  return guard_callback([&]() -> gboolean {
    std::unique_ptr<DragDropEvent> event(static_cast<DragDropEvent*>(data));
    return G_SOURCE_REMOVE;
  });
}

void forward_drag_drop_event(WebviewContext& context, DragDropEvent::Kind kind, std::vector<std::string> paths) {
  auto* event = new DragDropEvent{kind, context.window_label, std::move(paths), context.drag_x, context.drag_y};
  g_idle_add(dragDropEventDispatch, event);
}

void apply_policy(WebKitPolicyDecision* decision, PolicyAnswer answer) {
  if (answer == PolicyAnswer::Allow) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
}

NavigationResponse navigation_response(WebKitResponsePolicyDecision* decision) {
  NavigationResponse facts;
  facts.engine_can_show_type = webkit_response_policy_decision_is_mime_type_supported(decision);
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response)) {
    if (const char* value = soup_message_headers_get_one(headers, "Content-Disposition"))
      facts.content_disposition = value;
  }
  return facts;
}

gboolean webViewDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                             gpointer data) {
  return guard_callback([&]() -> gboolean {
    auto& context = *static_cast<WebviewContext*>(data);
    switch (type) {
      case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        NavigationRules rules;
        rules.webview_registered = context.shell->webviews.contains(context.label);
        // A download-marked navigation never gets here: WebKitGTK starts it as a download (cancelled there).
        apply_policy(decision, decide_navigation_policy({uri ? uri : "", false}, rules));
        return TRUE;
      }
      case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        apply_policy(decision, decide_new_window());
        return TRUE;
      case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        // Ignored, a response neither downloads nor replaces the page.
        apply_policy(decision, decide_response_policy(navigation_response(response)));
        return TRUE;
      }
    }
    return FALSE;
  });
}

// The engine's context-menu actions that the shell decides about; every other one is kept as it is.
constexpr std::array<std::pair<WebKitContextMenuAction, ContextMenuEntry>, 9> kContextMenuEntries{{
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, ContextMenuEntry::OpenLinkInNewWindow},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, ContextMenuEntry::OpenImageInNewWindow},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, ContextMenuEntry::OpenFrameInNewWindow},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, ContextMenuEntry::OpenVideoInNewWindow},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, ContextMenuEntry::OpenAudioInNewWindow},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, ContextMenuEntry::DownloadLinkedFile},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, ContextMenuEntry::DownloadImage},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, ContextMenuEntry::DownloadVideo},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, ContextMenuEntry::DownloadAudio},
}};

ContextMenuEntry context_menu_entry(WebKitContextMenuAction action) {
  for (const auto& [engine_action, entry] : kContextMenuEntries)
    if (engine_action == action) return entry;
  return ContextMenuEntry::Other;
}

// The engine's menu, without the entries that would open a window or download.
gboolean webViewContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return guard_callback([&]() -> gboolean {
    GList* items = g_list_copy(webkit_context_menu_get_items(menu));
    for (GList* item = items; item; item = item->next) {
      auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
      if (!keep_context_menu_entry(context_menu_entry(webkit_context_menu_item_get_stock_action(entry))))
        webkit_context_menu_remove(menu, entry);
    }
    g_list_free(items);
    return FALSE;
  });
}

// `window.open` comes here without a new-window decision: no web view is given, nothing opens.
GtkWidget* webViewCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return guard_callback([]() -> GtkWidget* { return nullptr; });
}

// Only the main frame's failures come here; handled, the engine shows no error page.
gboolean webViewLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError*, gpointer data) {
  return guard_callback([&]() -> gboolean {
    const auto& context = *static_cast<WebviewContext*>(data);
    return decide_main_frame_load_failure(failing_uri ? failing_uri : "", context.shell->url_schemes) ==
           LoadFailureAnswer::KeepPage;
  });
}

// Handled here, the engine runs no print dialog of its own.
gboolean webViewPrint(WebKitWebView*, WebKitPrintOperation*, gpointer) {
  return guard_callback([]() -> gboolean { return decide_print() == PolicyAnswer::Cancel; });
}

void webContextDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  guard_callback([&] {
    if (decide_download() == PolicyAnswer::Cancel) webkit_download_cancel(download);
  });
}

void webViewWebProcessTerminated(WebKitWebView* webview, WebKitWebProcessTerminationReason, gpointer data) {
  guard_callback([&] {
    auto& context = *static_cast<WebviewContext*>(data);
    // Reload only a web view the shell still holds, found by its label; no limit on repeats.
    auto found = context.shell->webviews.find(context.label);
    if (found == context.shell->webviews.end() || found->second != webview) return;
    webkit_web_view_reload(webview);
  });
}

// Counts clicks the way a browser sets `detail`: presses of one button close
// in time and place.
int count_click(WebviewContext& context, const GdkEventButton* event) {
  gint double_click_time = 400;
  gint double_click_distance = 5;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &double_click_time, "gtk-double-click-distance",
               &double_click_distance, nullptr);
  const bool continues = context.click_count > 0 && event->button == context.last_button &&
                         event->time - context.last_press_time <= static_cast<guint32>(double_click_time) &&
                         std::abs(event->x - context.last_press_x) <= double_click_distance &&
                         std::abs(event->y - context.last_press_y) <= double_click_distance;
  context.click_count = continues ? context.click_count + 1 : 1;
  context.last_button = event->button;
  context.last_press_time = event->time;
  context.last_press_x = event->x;
  context.last_press_y = event->y;
  return context.click_count;
}

// Buttons 8 and 9 would make the engine go back or forward; the page gets
// synthetic mousedown/mouseup events with buttons 3 and 4 instead.
gboolean webViewButtonEvent(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  return guard_callback([&]() -> gboolean {
    const std::optional<int> button = page_button_of_x11_button(event->button);
    if (!button) return FALSE;
    auto& context = *static_cast<WebviewContext*>(data);
    // GDK adds a 2- or 3-press event after the plain press; the plain press already counted it.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;

    const bool press = event->type == GDK_BUTTON_PRESS;
    bool& held = *button == 3 ? context.back_down : context.forward_down;
    held = press;

    auto* webview = WEBKIT_WEB_VIEW(widget);
    const double zoom = webkit_web_view_get_zoom_level(webview);
    const double scale = zoom > 0 ? zoom : 1.0;
    OtherMouseButtonEvent page_event;
    page_event.press = press;
    page_event.button = *button;
    page_event.buttons = page_buttons({.primary = (event->state & GDK_BUTTON1_MASK) != 0,
                                       .secondary = (event->state & GDK_BUTTON3_MASK) != 0,
                                       .auxiliary = (event->state & GDK_BUTTON2_MASK) != 0,
                                       .back = context.back_down,
                                       .forward = context.forward_down});
    page_event.click_count = page_event.press ? count_click(context, event) : std::max(context.click_count, 1);
    page_event.client_x = event->x / scale;
    page_event.client_y = event->y / scale;
    page_event.screen_x = event->x_root;
    page_event.screen_y = event->y_root;
    page_event.ctrl = (event->state & GDK_CONTROL_MASK) != 0;
    page_event.meta = (event->state & (GDK_META_MASK | GDK_SUPER_MASK)) != 0;
    page_event.shift = (event->state & GDK_SHIFT_MASK) != 0;
    page_event.alt = (event->state & GDK_MOD1_MASK) != 0;
    const std::string script = other_mouse_button_script(page_event);
    webkit_web_view_evaluate_javascript(webview, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    return TRUE;
  });
}

std::vector<std::string> dropped_paths(GtkSelectionData* selection) {
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(selection);
  if (!uris) return paths;
  for (gchar** uri = uris; *uri; ++uri) {
    gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (path) paths.emplace_back(path);
    g_free(path);
  }
  g_strfreev(uris);
  return paths;
}

// Asks the drag source for its file list, or reports at once when it offers none.
void request_drag_data(GtkWidget* widget, WebviewContext& context, GdkDragContext* drag, guint time) {
  GdkAtom target = gtk_drag_dest_find_target(widget, drag, nullptr);
  if (target != GDK_NONE) {
    gtk_drag_get_data(widget, drag, target, time);
    return;
  }
  if (context.drop_requested) {
    context.drop_requested = false;
    context.drag_inside = false;
    forward_drag_drop_event(context, DragDropEvent::Kind::Drop, {});
    gtk_drag_finish(drag, TRUE, FALSE, time);
  } else {
    forward_drag_drop_event(context, DragDropEvent::Kind::Enter, {});
  }
}

// Every drag over the web view is the shell's: the engine never sees it, so
// the page gets no native drag or drop events.
gboolean webViewDragMotion(GtkWidget* widget, GdkDragContext* drag, gint x, gint y, guint time, gpointer data) {
  return guard_callback([&]() -> gboolean {
    auto& context = *static_cast<WebviewContext*>(data);
    context.leave_pending = false;
    context.drag_x = x;
    context.drag_y = y;
    if (!context.drag_inside) {
      context.drag_inside = true;
      request_drag_data(widget, context, drag, time);
    } else {
      forward_drag_drop_event(context, DragDropEvent::Kind::Over, {});
    }
    gdk_drag_status(drag, GDK_ACTION_COPY, time);
    return TRUE;
  });
}

gboolean webViewDragDrop(GtkWidget* widget, GdkDragContext* drag, gint x, gint y, guint time, gpointer data) {
  return guard_callback([&]() -> gboolean {
    auto& context = *static_cast<WebviewContext*>(data);
    context.leave_pending = false;
    context.drop_requested = true;
    context.drag_x = x;
    context.drag_y = y;
    request_drag_data(widget, context, drag, time);
    return TRUE;
  });
}

void webViewDragDataReceived(GtkWidget* widget, GdkDragContext* drag, gint, gint, GtkSelectionData* selection, guint,
                             guint time, gpointer data) {
  guard_callback([&] {
    auto& context = *static_cast<WebviewContext*>(data);
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    std::vector<std::string> paths = dropped_paths(selection);
    if (context.drop_requested) {
      context.drop_requested = false;
      context.drag_inside = false;
      forward_drag_drop_event(context, DragDropEvent::Kind::Drop, std::move(paths));
      gtk_drag_finish(drag, TRUE, FALSE, time);
      return;
    }
    forward_drag_drop_event(context, DragDropEvent::Kind::Enter, std::move(paths));
  });
}

// Holds a reference on the web view, so its context outlives this wait.
gboolean dragLeaveIdle(gpointer data) {
  return guard_callback([&]() -> gboolean {
    auto* found = static_cast<WebviewContext*>(g_object_get_data(G_OBJECT(data), kContextKey));
    if (!found) return G_SOURCE_REMOVE;
    WebviewContext& context = *found;
    if (context.leave_pending) {
      context.leave_pending = false;
      context.drag_inside = false;
      forward_drag_drop_event(context, DragDropEvent::Kind::Leave, {});
    }
    return G_SOURCE_REMOVE;
  });
}

void webViewDragLeave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
  guard_callback([&] {
    auto& context = *static_cast<WebviewContext*>(data);
    g_signal_stop_emission_by_name(widget, "drag-leave");
    // GTK sends a leave before every drop: report it only when no drop follows.
    context.leave_pending = true;
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, dragLeaveIdle, g_object_ref(widget), g_object_unref);
  });
}

// A destroyed web view leaves the registry, so nothing reaches it by its label.
void webViewDestroy(GtkWidget* widget, gpointer data) {
  guard_callback([&] {
    auto& context = *static_cast<WebviewContext*>(data);
    GtkShell& shell = *context.shell;
    auto found = shell.webviews.find(context.label);
    if (found == shell.webviews.end() || GTK_WIDGET(found->second) != widget) return;
    shell.webviews.erase(found);
    shell.webview_window.erase(context.label);
  });
}

void freeWebviewContext(gpointer data) {
  guard_callback([&] { delete static_cast<WebviewContext*>(data); });
}

// The web view takes the focus once it sits in its window.
void webViewHierarchyChanged(GtkWidget* widget, GtkWidget*, gpointer) {
  guard_callback([&] {
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    if (!gtk_widget_is_toplevel(toplevel)) return;
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(webViewHierarchyChanged), nullptr);
    gtk_widget_grab_focus(widget);
  });
}

void add_document_start_script(WebKitUserContentManager* manager, const PageScript& page_script) {
  WebKitUserScript* script = webkit_user_script_new(
      page_script.text.c_str(),
      page_script.main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

WebKitAutoplayPolicy autoplay_policy(AutoplayPolicy policy) {
  switch (policy) {
    case AutoplayPolicy::Allow:
      return WEBKIT_AUTOPLAY_ALLOW;
    case AutoplayPolicy::AllowWithoutSound:
      return WEBKIT_AUTOPLAY_ALLOW_WITHOUT_SOUND;
    case AutoplayPolicy::Deny:
      return WEBKIT_AUTOPLAY_DENY;
  }
  return WEBKIT_AUTOPLAY_ALLOW_WITHOUT_SOUND;
}

void apply_settings(WebKitWebView* webview, const WebviewSettings& settings) {
  WebKitSettings* engine = webkit_web_view_get_settings(webview);
  for (const EngineSwitch& entry : settings.engine)
    g_object_set(engine, std::string(entry.property).c_str(), static_cast<gboolean>(entry.value), nullptr);
  if (settings.user_agent) webkit_settings_set_user_agent(engine, settings.user_agent->c_str());

  if (!settings.draw_background || settings.background_color) {
    GdkRGBA color{1, 1, 1, 1};
    if (settings.background_color) {
      color = {settings.background_color->red / 255.0, settings.background_color->green / 255.0,
               settings.background_color->blue / 255.0, settings.background_color->alpha / 255.0};
    }
    if (!settings.draw_background) color.alpha = 0;
    webkit_web_view_set_background_color(webview, &color);
  }
}

void connect_handlers(WebKitWebView* webview, WebviewContext* context) {
  g_signal_connect(webview, "decide-policy", G_CALLBACK(webViewDecidePolicy), context);
  g_signal_connect(webview, "create", G_CALLBACK(webViewCreate), context);
  g_signal_connect(webview, "print", G_CALLBACK(webViewPrint), context);
  g_signal_connect(webview, "load-failed", G_CALLBACK(webViewLoadFailed), context);
  g_signal_connect(webview, "context-menu", G_CALLBACK(webViewContextMenu), context);
  g_signal_connect(webview, "web-process-terminated", G_CALLBACK(webViewWebProcessTerminated), context);
  g_signal_connect(webview, "destroy", G_CALLBACK(webViewDestroy), context);
  g_signal_connect(webview, "button-press-event", G_CALLBACK(webViewButtonEvent), context);
  g_signal_connect(webview, "button-release-event", G_CALLBACK(webViewButtonEvent), context);

  // Replaces the engine's drop site, so every drag, one from inside the page included, reaches these first.
  gtk_drag_dest_set(GTK_WIDGET(webview), static_cast<GtkDestDefaults>(0), nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_dest_add_uri_targets(GTK_WIDGET(webview));
  g_signal_connect(webview, "drag-motion", G_CALLBACK(webViewDragMotion), context);
  g_signal_connect(webview, "drag-drop", G_CALLBACK(webViewDragDrop), context);
  g_signal_connect(webview, "drag-data-received", G_CALLBACK(webViewDragDataReceived), context);
  g_signal_connect(webview, "drag-leave", G_CALLBACK(webViewDragLeave), context);
}

// The program name, which the shell sets from the package name; the bundle
// identifier when the package has no name of its own.
std::string data_folder_name(const GtkShell& shell) {
  const char* name = g_get_prgname();
  return name && *name ? name : shell.definition->settings.identifier;
}

std::string joined_path(const std::string& folder, const std::string& name) {
  gchar* path = g_build_filename(folder.c_str(), name.c_str(), nullptr);
  std::string joined(path);
  g_free(path);
  return joined;
}

}  // namespace

void gtk_create_web_context(GtkShell& shell) {
  // Website data (cookies and storage) persists between runs in folders of
  // the application's own, so a login survives a restart.
  const std::string folder = data_folder_name(shell);
  const std::string data_dir = joined_path(g_get_user_data_dir(), folder);
  const std::string cache_dir = joined_path(g_get_user_cache_dir(), folder);
  // Before the engine starts: it makes its files with the umask this sets, and nobody else may read the session.
  if (const std::optional<std::string> error = make_session_folders_private({data_dir, cache_dir}))
    throw std::runtime_error("the console's website data cannot be kept private: " + *error);

  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  shell.web_context = webkit_web_context_new_with_website_data_manager(data_manager);
  // WebKitGTK keeps cookies in memory unless told where to store them.
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data_manager),
                                               joined_path(data_dir, kCookieFile).c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  g_object_unref(data_manager);

  g_signal_connect(shell.web_context, "download-started", G_CALLBACK(webContextDownloadStarted), &shell);
  gtk_register_ipc_schemes(shell);
}

WebKitWebView* gtk_create_webview(GtkShell& shell, const std::string& window_label, const WindowSettings& settings) {
  const AppDefinition& definition = *shell.definition;
  const PageScriptInputs inputs{window_label, shell.options.bridge_script,
                                definition.settings.app.security.freeze_prototype};
  auto prepared = prepare_webview_page(inputs, settings, page_base_address(definition.settings.build));
  if (const auto* error = std::get_if<UrlError>(&prepared))
    throw std::runtime_error("the page address of window " + window_label + " does not resolve: " + error->reason);
  const WebviewPage& page = std::get<WebviewPage>(prepared);
  const WebviewSettings webview_settings = webview_settings_for(settings);

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  gtk_attach_ipc_message_handler(shell, manager, settings.label);
  for (const PageScript& script : page.scripts) add_document_start_script(manager, script);

  // Website policies can only be given when the web view is made.
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", autoplay_policy(webview_settings.autoplay), nullptr);
  auto* webview = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", shell.web_context, "user-content-manager", manager, "is-ephemeral",
      static_cast<gboolean>(webview_settings.ephemeral), "website-policies", policies, nullptr));
  g_object_unref(policies);
  g_object_unref(manager);
  apply_settings(webview, webview_settings);

  auto* context = new WebviewContext{};
  context->shell = &shell;
  context->label = settings.label;
  context->window_label = window_label;
  g_object_set_data_full(G_OBJECT(webview), kContextKey, context, freeWebviewContext);
  connect_handlers(webview, context);
  gtk_watch_committed_loads(shell, webview, settings.label);
  if (webview_settings.take_focus)
    g_signal_connect(webview, "hierarchy-changed", G_CALLBACK(webViewHierarchyChanged), nullptr);

  shell.webviews[settings.label] = webview;
  shell.webview_window[settings.label] = window_label;
  webkit_web_view_load_uri(webview, page.address.href().c_str());
  return webview;
}

}  // namespace ozc
