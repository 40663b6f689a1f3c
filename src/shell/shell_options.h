#pragma once
// What start-up hands the window shell besides the application definition.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "bridge/page_call.h"
#include "runtime/shell_error.h"

namespace ozc {

class ShellApp;         // the running application, as hooks see it
struct AppMenu;         // a menu bar model
struct SchemeRequest;   // one request on a URL scheme
class SchemeResponder;  // answers one scheme request
class ShellPlugin;      // a command group of the shell
struct WindowEvent;
struct WebviewEvent;
struct PageLoadEvent;
struct PermissionRequest;

using StartHook = std::function<std::optional<ShellError>(ShellApp& app)>;
using UriSchemeHandler = std::function<void(const SchemeRequest& request, SchemeResponder& responder)>;
using MenuBuilder = std::function<std::variant<std::shared_ptr<AppMenu>, ShellError>(ShellApp& app)>;
using MenuEventListener = std::function<void(ShellApp& app, const std::string& item_id)>;
using WindowEventListener = std::function<void(ShellApp& app, const WindowEvent& event)>;
using WebviewEventListener = std::function<void(ShellApp& app, const WebviewEvent& event)>;
using PageLoadHook = std::function<void(const PageLoadEvent& event)>;
using PermissionRequestHook = std::function<std::optional<bool>(const PermissionRequest& request)>;
using WebviewHook = std::function<void(const std::string& webview_label)>;
using ChannelInterceptor = std::function<bool(const std::string& message)>;

// Shared values registered for commands, one per value type. The table keeps
// its own lock as part of the record, though this program registers no value.
struct StateTable {
  std::unique_ptr<std::mutex> lock = std::make_unique<std::mutex>();
  std::map<std::type_index, std::shared_ptr<void>> values;
};

// The hooks, listeners and registries are the application's; this program
// leaves them empty or at their defaults (default_shell_options).
struct ShellOptions {
  std::string bridge_script;     // injected into every page; rendered once per run by start-up
  std::string invoke_key;        // the run's key: the gate drops any call without it
  InvokeHandler invoke_handler;  // the application's commands: offered each allowed call that names no plug-in
  StartHook start_hook;
  std::vector<std::shared_ptr<ShellPlugin>> plugins;                      // the application's, after the shell's own
  std::unordered_map<std::string, UriSchemeHandler> url_scheme_handlers;  // by scheme name
  StateTable state;
  std::optional<MenuBuilder> menu_builder;
  std::vector<MenuEventListener> menu_event_listeners;
  std::vector<WindowEventListener> window_event_listeners;
  std::vector<WebviewEventListener> webview_event_listeners;
  std::optional<PageLoadHook> page_load_hook;
  std::optional<PermissionRequestHook> permission_request_hook;
  std::optional<WebviewHook> webview_hook;
  std::optional<ChannelInterceptor> channel_interceptor;
  bool default_menu = true;  // whether the standard menu bar is installed
  bool activate_at_launch = true;
};

}  // namespace ozc
