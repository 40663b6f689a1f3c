// The page bridge on WebKitGTK: the "ipc" scheme, the app-asset scheme and
// the "ipc" script-message handler, feeding the gate in src/bridge.

#include <chrono>
#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "bridge/app_asset_answer.h"
#include "bridge/call_answer.h"
#include "bridge/channel_plugin.h"
#include "bridge/ipc_gate.h"
#include "bridge/ipc_scheme.h"
#include "bridge/page_base_address.h"
#include "bridge/page_message.h"
#include "bridge/page_names.h"
#include "bridge/withheld_requests.h"
#include "definition/app_definition.h"
#include "shell/gtk/gtk_callback_guard.h"
#include "shell/gtk/gtk_log_lines.h"
#include "shell/gtk/gtk_request_body.h"
#include "shell/gtk/gtk_shell.h"

namespace ozc {

namespace {

// Each body the engine faults on leaks its copy of the request (address,
// headers and body, data before a Blob twice) until the process ends; only
// the invoke key's holder gets that far. Past this many in the whole run,
// bodies are refused unread: 12 bodies of a 20 MiB field and a Blob leak
// about 520 MiB. The count bounds faults, not bytes: nothing public gives a
// body's size before the engine reads it.
constexpr int kEngineBodyFaultsPerRun = 12;

// What the bridge keeps about a web view and the document it shows.
struct PageState {
  PageState() = default;
  ~PageState() {
    if (withheld_timer) g_source_remove(withheld_timer);
  }
  PageState(const PageState&) = delete;
  PageState& operator=(const PageState&) = delete;

  // The address of the committed document: the message way's origin. The
  // web view's own address is already the next one while a load is pending.
  std::string committed_address;
  WithheldRequests withheld;
  guint withheld_timer = 0;  // the source that lets held requests go when due
};

}  // namespace

// What the bridge keeps per shell.
struct GtkIpcState {
  IpcGate gate;
  std::shared_ptr<ChannelStore> channels = std::make_shared<ChannelStore>();
  GtkLogLines log_lines;
  std::map<std::string, PageState> pages;  // by web-view label
  int engine_body_faults = 0;
};

namespace {

// What one script-message handler needs: the shell and the label of its web view.
struct MessageHandlerContext {
  GtkShell* shell;
  std::string webview_label;
};

GtkIpcState& ipc_state_of(GtkShell& shell) {
  if (shell.ipc) return *shell.ipc;
  auto state = std::make_shared<GtkIpcState>();
  IpcGate& gate = state->gate;
  const AppDefinition& definition = *shell.definition;
  gate.invoke_key = shell.options.invoke_key;
  gate.page_base_address = page_base_address(definition.settings.build);
  for (const auto& entry : shell.options.url_scheme_handlers) gate.app_url_schemes.push_back(entry.first);
  gate.authority = &definition.authority;
  GtkShell* shell_pointer = &shell;
  gate.window_label_of = [shell_pointer](std::string_view webview_label) {
    auto found = shell_pointer->webview_window.find(std::string(webview_label));
    return found == shell_pointer->webview_window.end() ? std::string() : found->second;
  };
  gate.app_handler = shell.options.invoke_handler;
  gate.plugins = std::make_shared<PluginStore>(shell_plugins(state->channels, shell.options.plugins));
  GtkLogLines* log_lines = &state->log_lines;
  gate.report_line = [log_lines](std::string_view line) {
    log_lines->write(GtkLogLines::Kind::WrongInvokeKey, std::string(line));
  };
  shell.ipc = std::move(state);
  return *shell.ipc;
}

std::optional<std::string> label_of_webview(const GtkShell& shell, WebKitWebView* webview) {
  if (!webview) return std::nullopt;
  for (const auto& [label, candidate] : shell.webviews)
    if (candidate == webview) return label;
  return std::nullopt;
}

void collectHeader(const char* name, const char* value, gpointer data) {
  guard_callback([&] { static_cast<HeaderList*>(data)->add(name, value); });
}

SchemeRequest scheme_request_from(WebKitURISchemeRequest* request, PageState* page, int& engine_body_faults) {
  SchemeRequest read;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  read.method = method ? method : "GET";
  read.url = webkit_uri_scheme_request_get_uri(request);
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request))
    soup_message_headers_foreach(headers, collectHeader, &read.headers);
  // Asked while the engine still holds the request, inside this handler.
  read.read_body = [request, page, faults = &engine_body_faults](std::size_t most) -> std::optional<RawBytes> {
    if (!page || *faults >= kEngineBodyFaultsPerRun) return std::nullopt;
    std::optional<RawBytes> body = gtk_read_request_body(request, most);
    if (!body) ++*faults;
    return body;
  };
  return read;
}

// Answers through the engine while it still runs the request. Only a weak
// reference is held: an unanswered request ends when the page gives it up.
class EngineSchemeResponder final : public SchemeResponder, public std::enable_shared_from_this<EngineSchemeResponder> {
 public:
  // `withheld` keeps the request when it gets no answer; none: it is released.
  EngineSchemeResponder(WebKitURISchemeRequest* request, WithheldRequests* withheld) : withheld_(withheld) {
    g_weak_ref_init(&request_, request);
  }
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

  void withhold() override {
    if (withheld_) withheld_->hold(shared_from_this());
  }

  void abandon() override {
    auto* request = static_cast<WebKitURISchemeRequest*>(g_weak_ref_get(&request_));
    if (!request) return;
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "request dropped");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    g_object_unref(request);
  }

 private:
  GWeakRef request_;
  WithheldRequests* withheld_;
};

gboolean withheldRequestsDue(gpointer data);

// Lets go of the page's held requests that are due, and wakes up for the next.
void release_due_withheld(PageState& page) {
  if (page.withheld_timer) return;
  const std::optional<std::chrono::steady_clock::duration> next = page.withheld.release_due();
  if (!next) return;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next);
  page.withheld_timer = g_timeout_add(static_cast<guint>(wait.count()), withheldRequestsDue, &page);
}

gboolean withheldRequestsDue(gpointer data) {
  return guard_callback([&] {
    auto& page = *static_cast<PageState*>(data);
    page.withheld_timer = 0;
    release_due_withheld(page);
    return G_SOURCE_REMOVE;
  });
}

void ipcSchemeRequestReceived(WebKitURISchemeRequest* request, gpointer data) {
  guard_callback([&] {
    auto& shell = *static_cast<GtkShell*>(data);
    GtkIpcState& state = ipc_state_of(shell);
    run_recovering(
        [&] {
          const std::optional<std::string> label =
              label_of_webview(shell, webkit_uri_scheme_request_get_web_view(request));
          std::optional<std::string_view> label_view;
          PageState* page = nullptr;
          if (label) {
            label_view = *label;
            page = &state.pages[*label];
          }
          handle_ipc_scheme_request(state.gate, label_view,
                                    scheme_request_from(request, page, state.engine_body_faults),
                                    std::make_shared<EngineSchemeResponder>(request, page ? &page->withheld : nullptr));
          if (page) release_due_withheld(*page);
        },
        [&](const std::exception& e) {
          // A page's bad call never ends the process; the call stays unanswered.
          state.log_lines.write(GtkLogLines::Kind::FailedCall,
                                std::string("ozc: a request on the ipc scheme failed: ") + e.what());
        });
  });
}

// The app-asset scheme serves the compiled-in page files; this program has none.
void answer_app_asset_request(GtkShell& shell, WebKitURISchemeRequest* request) {
  std::string path = percent_decode_utf8_lossy(webkit_uri_scheme_request_get_path(request));
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) path = "index.html";

  std::optional<RawBytes> asset;
  if (shell.definition->assets) asset = shell.definition->assets->get_asset(path);
  if (!asset) {
    // The engine shows the answer as the page: the address stays out of it.
    ipc_state_of(shell).log_lines.write(GtkLogLines::Kind::NoPageFile, "ozc: no page file " + escape_for_log(path));
    EngineSchemeResponder(request, nullptr).respond(app_asset_not_found());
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

void appAssetSchemeRequestReceived(WebKitURISchemeRequest* request, gpointer data) {
  guard_callback([&] { answer_app_asset_request(*static_cast<GtkShell*>(data), request); });
}

// The whole of a page's text. jsc_value_to_string stops at a NUL, and
// jsc_value_to_string_as_bytes at an unpaired surrogate, without a word. As a
// JSON string literal the engine writes both as escapes: reading that back
// gives every character, and fails on an unpaired surrogate, which is no text
// UTF-8 can hold.
std::optional<std::string> whole_text(JSCValue* value) {
  gchar* literal = jsc_value_to_json(value, 0);
  if (!literal) return std::nullopt;
  const nlohmann::json text = nlohmann::json::parse(literal, nullptr, /*allow_exceptions=*/false);
  g_free(literal);
  if (!text.is_string()) return std::nullopt;
  return text.get<std::string>();
}

// A page string's length in UTF-16 code units, read without copying its text.
std::size_t text_length(JSCValue* text) {
  JSCValue* length = jsc_value_object_get_property(text, "length");
  if (!length) return 0;
  const double units = jsc_value_to_double(length);
  g_object_unref(length);
  return units > 0 ? static_cast<std::size_t>(units) : 0;
}

void handle_script_message(MessageHandlerContext& context, JSCValue* value) {
  GtkShell& shell = *context.shell;
  GtkIpcState& state = ipc_state_of(shell);
  // Only a text can be a call, and only a text that UTF-8 can hold.
  if (!jsc_value_is_string(value)) return;

  std::optional<std::string_view> label;
  if (shell.webviews.contains(context.webview_label)) label = context.webview_label;

  // The web view is looked up again for every script, so a late answer for a closed one is dropped.
  GtkShell* shell_pointer = &shell;
  std::string webview_label = context.webview_label;
  ScriptEvaluator evaluate = [shell_pointer, webview_label](const std::string& script) {
    auto target = shell_pointer->webviews.find(webview_label);
    if (target == shell_pointer->webviews.end()) return;
    webkit_web_view_evaluate_javascript(target->second, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  };
  if (refuse_oversized_message(label, text_length(value), evaluate)) return;

  const std::optional<std::string> body = whole_text(value);
  if (!body) return;
  std::string frame_address;
  // The message carries no frame; the main frame's committed document stands for it.
  if (label) frame_address = state.pages[context.webview_label].committed_address;
  handle_ipc_post_message(state.gate, label, *body, frame_address, evaluate);
}

void scriptMessageReceived(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  guard_callback([&] {
    auto& context = *static_cast<MessageHandlerContext*>(data);
    run_recovering([&] { handle_script_message(context, webkit_javascript_result_get_js_value(result)); },
                   [&](const std::exception& e) {
                     ipc_state_of(*context.shell)
                         .log_lines.write(GtkLogLines::Kind::FailedCall,
                                          std::string("ozc: a message on the ipc channel failed: ") + e.what());
                   });
  });
}

void webViewLoadChanged(WebKitWebView* webview, WebKitLoadEvent event, gpointer data) {
  guard_callback([&] {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto& context = *static_cast<MessageHandlerContext*>(data);
    PageState& page = ipc_state_of(*context.shell).pages[context.webview_label];
    const char* uri = webkit_web_view_get_uri(webview);
    page.committed_address = uri ? uri : "";
  });
}

void freeMessageHandlerContext(gpointer data, GClosure*) {
  guard_callback([&] { delete static_cast<MessageHandlerContext*>(data); });
}

}  // namespace

void gtk_register_ipc_schemes(GtkShell& shell) {
  ipc_state_of(shell);
  const std::string ipc(page_names::kIpcScheme);
  const std::string app_asset(page_names::kAppAssetScheme);
  webkit_web_context_register_uri_scheme(shell.web_context, ipc.c_str(), ipcSchemeRequestReceived, &shell, nullptr);
  webkit_web_context_register_uri_scheme(shell.web_context, app_asset.c_str(), appAssetSchemeRequestReceived, &shell,
                                         nullptr);
  shell.url_schemes = {ipc, app_asset};
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(shell.web_context);
  // Without "secure" an https page's fetch is blocked as mixed content before the handler runs.
  webkit_security_manager_register_uri_scheme_as_secure(security, ipc.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, ipc.c_str());
  webkit_security_manager_register_uri_scheme_as_secure(security, app_asset.c_str());
}

void gtk_watch_committed_loads(GtkShell& shell, WebKitWebView* webview, const std::string& webview_label) {
  auto* context = new MessageHandlerContext{&shell, webview_label};
  g_signal_connect_data(webview, "load-changed", G_CALLBACK(webViewLoadChanged), context, freeMessageHandlerContext,
                        static_cast<GConnectFlags>(0));
}

void gtk_attach_ipc_message_handler(GtkShell& shell, WebKitUserContentManager* content_manager,
                                    const std::string& webview_label) {
  ipc_state_of(shell);
  auto* context = new MessageHandlerContext{&shell, webview_label};
  const std::string signal = "script-message-received::" + std::string(page_names::kIpcScheme);
  // Connected before registering, so that no message arrives unhandled.
  g_signal_connect_data(content_manager, signal.c_str(), G_CALLBACK(scriptMessageReceived), context,
                        freeMessageHandlerContext, static_cast<GConnectFlags>(0));
  webkit_user_content_manager_register_script_message_handler(content_manager,
                                                              std::string(page_names::kIpcScheme).c_str());
}

}  // namespace ozc
