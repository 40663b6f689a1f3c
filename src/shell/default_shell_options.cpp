#include "shell/default_shell_options.h"

#include <utility>

#include "bridge/page_call.h"

namespace ozc {

ShellOptions default_shell_options(std::string bridge_script, std::string invoke_key) {
  ShellOptions options;
  options.bridge_script = std::move(bridge_script);
  options.invoke_key = std::move(invoke_key);
  // The application has no commands of its own: no call is taken, so the
  // shell keeps it and answers it itself.
  options.invoke_handler = [](PageCall&&) { return false; };
  options.start_hook = [](ShellApp&) -> std::optional<ShellError> { return std::nullopt; };
  options.plugins = {};
  options.url_scheme_handlers = {};
  options.menu_builder = std::nullopt;
  options.menu_event_listeners = {};
  options.window_event_listeners = {};
  options.webview_event_listeners = {};
  options.page_load_hook = std::nullopt;
  options.permission_request_hook = std::nullopt;
  options.webview_hook = std::nullopt;
  options.channel_interceptor = std::nullopt;
  options.default_menu = true;
  options.activate_at_launch = true;
  return options;
}

}  // namespace ozc
