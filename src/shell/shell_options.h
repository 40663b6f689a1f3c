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

class ShellApp;          // the running application, as hooks see it
struct AppMenu;          // a menu bar model
struct SchemeRequest;    // one request on a URL scheme
class SchemeResponder;   // answers one scheme request
class ShellPlugin;       // a command group of the shell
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

// Shared values registered for commands, one per value type, under their own lock.
struct StateTable {
  std::unique_ptr<std::mutex> lock = std::make_unique<std::mutex>();
  std::map<std::type_index, std::shared_ptr<void>> values;
};

struct ShellOptions {
  std::string bridge_script;                                          // 1
  std::string invoke_key;                                             // 2
  InvokeHandler invoke_handler;                                       // 3
  StartHook start_hook;                                               // 4
  std::vector<std::shared_ptr<ShellPlugin>> plugins;                  // 5
  std::unordered_map<std::string, UriSchemeHandler> url_scheme_handlers;  // 6
  StateTable state;                                                   // 7
  std::optional<MenuBuilder> menu_builder;                            // 8
  std::vector<MenuEventListener> menu_event_listeners;                // 9
  std::vector<WindowEventListener> window_event_listeners;            // 10
  std::vector<WebviewEventListener> webview_event_listeners;          // 11
  std::optional<PageLoadHook> page_load_hook;                         // 12
  std::optional<PermissionRequestHook> permission_request_hook;       // 13
  std::optional<WebviewHook> webview_hook;                            // 14
  std::optional<ChannelInterceptor> channel_interceptor;              // 15
  bool default_menu = true;                                           // 16
  bool activate_at_launch = true;                                     // 17
};

}  // namespace ozc
