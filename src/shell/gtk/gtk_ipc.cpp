// The page bridge on WebKitGTK: the "ipc" scheme, the app-asset scheme and
// the "ipc" script-message handler, feeding the gate in src/shell.

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "definition/app_definition.h"
#include "shell/call_answer.h"
#include "shell/channel_plugin.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/ipc_gate.h"
#include "shell/ipc_scheme.h"
#include "shell/page_message.h"
#include "shell/page_names.h"

namespace ozc {

namespace {

// What the bridge keeps per shell, in `GtkShell::ipc_state`.
struct IpcState {
  IpcGate gate;
  std::shared_ptr<ChannelStore> channels = std::make_shared<ChannelStore>();
};

// What one script-message handler needs: the shell and the label of its web view.
struct MessageHandlerContext {
  GtkShell* shell;
  std::string webview_label;
};

IpcState& ipcState(GtkShell& shell) {
  if (shell.ipc_state) return *static_cast<IpcState*>(shell.ipc_state.get());
  auto state = std::make_shared<IpcState>();
  IpcGate& gate = state->gate;
  const AppDefinition& definition = *shell.definition;
  gate.invoke_key = shell.options.invoke_key;
  const Url* remote_frontend = std::get_if<Url>(&definition.settings.build.frontend_source);
  gate.page_base_address = remote_frontend ? *remote_frontend : app_asset_base_address();
  for (const auto& entry : shell.options.url_scheme_handlers) gate.app_url_schemes.push_back(entry.first);
  gate.authority = &definition.authority;
  GtkShell* shell_pointer = &shell;
  gate.window_label_of = [shell_pointer](std::string_view webview_label) {
    auto found = shell_pointer->webview_window.find(std::string(webview_label));
    return found == shell_pointer->webview_window.end() ? std::string() : found->second;
  };
  gate.app_handler = shell.options.invoke_handler;
  gate.plugins = std::make_shared<PluginStore>(shell_plugins(state->channels, shell.options.plugins));
  shell.ipc_state = state;
  return *state;
}

std::optional<std::string> labelOfWebView(const GtkShell& shell, WebKitWebView* webview) {
  if (!webview) return std::nullopt;
  for (const auto& [label, candidate] : shell.webviews)
    if (candidate == webview) return label;
  return std::nullopt;
}

void collectHeader(const char* name, const char* value, gpointer data) {
  static_cast<HeaderList*>(data)->add(name, value);
}

// The request's body is handed over in memory, so reading it here does not wait on the network.
RawBytes readWholeBody(WebKitURISchemeRequest* request) {
  RawBytes body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) return body;
  guint8 buffer[16384];
  while (true) {
    gsize read = 0;
    if (!g_input_stream_read_all(stream, buffer, sizeof buffer, &read, nullptr, nullptr)) break;
    body.insert(body.end(), buffer, buffer + read);
    if (read < sizeof buffer) break;
  }
  g_object_unref(stream);
  return body;
}

SchemeRequest schemeRequestFrom(WebKitURISchemeRequest* request) {
  SchemeRequest read;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  read.method = method ? method : "GET";
  read.url = webkit_uri_scheme_request_get_uri(request);
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request))
    soup_message_headers_foreach(headers, collectHeader, &read.headers);
  read.body = readWholeBody(request);
  return read;
}

// Answers through the engine while it still runs the request. Only a weak
// reference is held: an unanswered request ends when the page gives it up.
class EngineSchemeResponder final : public SchemeResponder {
 public:
  explicit EngineSchemeResponder(WebKitURISchemeRequest* request) { g_weak_ref_init(&request_, request); }
  ~EngineSchemeResponder() override { g_weak_ref_clear(&request_); }
  EngineSchemeResponder(const EngineSchemeResponder&) = delete;
  EngineSchemeResponder& operator=(const EngineSchemeResponder&) = delete;

  void respond(SchemeResponse response) override {
    auto* request = static_cast<WebKitURISchemeRequest*>(g_weak_ref_get(&request_));
    // The engine has stopped this request: the answer has nowhere to go.
    if (!request) return;
    GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, static_cast<gint64>(response.body.size()));
    webkit_uri_scheme_response_set_status(answer, response.status, nullptr);
    if (response.content_type) webkit_uri_scheme_response_set_content_type(answer, response.content_type->c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const Header& header : response.headers.entries())
      soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
    // With headers of its own the engine takes the page's content type from them alone.
    if (response.content_type) soup_message_headers_replace(headers, "Content-Type", response.content_type->c_str());
    webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, answer);
    g_object_unref(answer);
    g_object_unref(stream);
    g_bytes_unref(bytes);
    g_object_unref(request);
  }

 private:
  GWeakRef request_;
};

void ipcSchemeRequestReceived(WebKitURISchemeRequest* request, gpointer data) {
  auto& shell = *static_cast<GtkShell*>(data);
  try {
    const std::optional<std::string> label = labelOfWebView(shell, webkit_uri_scheme_request_get_web_view(request));
    std::optional<std::string_view> label_view;
    if (label) label_view = *label;
    handle_ipc_scheme_request(ipcState(shell).gate, label_view, schemeRequestFrom(request),
                              std::make_shared<EngineSchemeResponder>(request));
  } catch (const std::exception& e) {
    // Nothing may unwind through the engine; the page's call stays unanswered.
    std::fprintf(stderr, "ozc: a request on the ipc scheme failed: %s\n", e.what());
  }
}

// The app-asset scheme serves the compiled-in page files; this program has none.
void appAssetSchemeRequestReceived(WebKitURISchemeRequest* request, gpointer data) {
  auto& shell = *static_cast<GtkShell*>(data);
  std::string path = percent_decode_utf8_lossy(webkit_uri_scheme_request_get_path(request));
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) path = "index.html";

  std::optional<RawBytes> asset;
  if (shell.definition->assets) asset = shell.definition->assets->get_asset(path);
  if (!asset) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no page file %s", path.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  gchar* content_type = g_content_type_guess(path.c_str(), asset->data(), asset->size(), nullptr);
  gchar* mime_type = g_content_type_get_mime_type(content_type);
  GBytes* bytes = g_bytes_new(asset->data(), asset->size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(asset->size()), mime_type);
  g_object_unref(stream);
  g_bytes_unref(bytes);
  g_free(mime_type);
  g_free(content_type);
}

void scriptMessageReceived(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto& context = *static_cast<MessageHandlerContext*>(data);
  GtkShell& shell = *context.shell;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Only a text can be a call.
  if (!jsc_value_is_string(value)) return;
  gchar* body = jsc_value_to_string(value);

  auto webview = shell.webviews.find(context.webview_label);
  std::optional<std::string_view> label;
  std::string frame_address;
  if (webview != shell.webviews.end()) {
    label = context.webview_label;
    // The message carries no frame; the main frame's address stands for it.
    if (const char* uri = webkit_web_view_get_uri(webview->second)) frame_address = uri;
  }

  // The web view is looked up again for every script, so a late answer for a closed one is dropped.
  GtkShell* shell_pointer = &shell;
  std::string webview_label = context.webview_label;
  ScriptEvaluator evaluate = [shell_pointer, webview_label](const std::string& script) {
    auto target = shell_pointer->webviews.find(webview_label);
    if (target == shell_pointer->webviews.end()) return;
    webkit_web_view_evaluate_javascript(target->second, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  };
  try {
    handle_ipc_post_message(ipcState(shell).gate, label, body, frame_address, evaluate);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ozc: a message on the ipc channel failed: %s\n", e.what());
  }
  g_free(body);
}

}  // namespace

void gtk_register_ipc_schemes(GtkShell& shell) {
  ipcState(shell);
  const std::string ipc(page_names::kIpcScheme);
  const std::string app_asset(page_names::kAppAssetScheme);
  webkit_web_context_register_uri_scheme(shell.web_context, ipc.c_str(), ipcSchemeRequestReceived, &shell, nullptr);
  webkit_web_context_register_uri_scheme(shell.web_context, app_asset.c_str(), appAssetSchemeRequestReceived, &shell,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(shell.web_context);
  // Without "secure" an https page's fetch is blocked as mixed content before the handler runs.
  webkit_security_manager_register_uri_scheme_as_secure(security, ipc.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, ipc.c_str());
  webkit_security_manager_register_uri_scheme_as_secure(security, app_asset.c_str());
}

void gtk_attach_ipc_message_handler(GtkShell& shell, WebKitUserContentManager* content_manager,
                                    const std::string& webview_label) {
  ipcState(shell);
  auto* context = new MessageHandlerContext{&shell, webview_label};
  const std::string signal = "script-message-received::" + std::string(page_names::kIpcScheme);
  // Connected before registering, so that no message arrives unhandled.
  g_signal_connect_data(
      content_manager, signal.c_str(), G_CALLBACK(scriptMessageReceived), context,
      [](gpointer data, GClosure*) { delete static_cast<MessageHandlerContext*>(data); },
      static_cast<GConnectFlags>(0));
  webkit_user_content_manager_register_script_message_handler(content_manager,
                                                              std::string(page_names::kIpcScheme).c_str());
}

}  // namespace ozc
