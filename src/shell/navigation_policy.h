#pragma once
// The shell's answers to the engine's questions about navigations,
// responses, new windows and downloads.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/url.h"

namespace ozc {

enum class PolicyAnswer { Allow, Cancel };

// A navigation the engine asks about.
struct NavigationRequest {
  std::string target;        // the address as the engine gives it
  bool is_download = false;  // the engine would download rather than show it
};

// Says whether a navigation to the address may go ahead.
using NavigationRule = std::function<bool(const Url& target)>;

// What a navigation is checked against. The system sets neither a rule of
// the web view nor a plug-in hook, so every navigation is allowed.
struct NavigationRules {
  bool webview_registered = true;  // the asking web view is in the shell's registry
  std::optional<NavigationRule> webview_rule;
  std::vector<NavigationRule> plugin_hooks;  // in plug-in order
};

// A download is cancelled (there is no download handling); an address that
// does not parse is allowed; any other goes to `check_navigation`.
PolicyAnswer decide_navigation_policy(const NavigationRequest& request, const NavigationRules& rules);

// The web view's own rule, then each plug-in hook; a web view that is no
// longer registered allows everything.
bool check_navigation(const Url& target, const NavigationRules& rules);

// A response the engine asks about: whether it can show the type, and the
// value of its Content-Disposition header, when it has one.
struct NavigationResponse {
  bool engine_can_show_type = false;
  std::optional<std::string> content_disposition;
};

// A response the engine can show is shown, unless the server marks it as an
// attachment. One it cannot show, or an attachment, is dropped: accepting it
// would put the file in place of the page, and downloads never start. The
// page stays.
PolicyAnswer decide_response_policy(const NavigationResponse& response);

// Whether a Content-Disposition value marks a file to save rather than show.
// Its disposition type is the token before the first ";", whitespace around
// it ignored; "inline" shows, "attachment" and any other token save, as
// unknown types count as "attachment" (RFC 6266). An empty value, or one
// without a type token (`filename="a"`, sent by some servers), shows.
bool is_attachment(std::string_view content_disposition);

// Whether the web view loads addresses of the scheme (lower case, without
// ":"): the schemes the engine loads itself, and the ones the shell
// registered on the web view.
bool webview_loads_scheme(std::string_view scheme, const std::vector<std::string>& registered_schemes);

// What the window shows when the main frame's load fails.
enum class LoadFailureAnswer { EngineErrorPage, KeepPage };

// A main-frame navigation to a scheme the web view cannot load (mailto:,
// tel:) keeps the page: the engine's error page would replace the console.
// Every other failure, an unreachable console too, gets the engine's page.
// (Frames inside the page never show the engine's error page.)
LoadFailureAnswer decide_main_frame_load_failure(std::string_view failing_address,
                                                 const std::vector<std::string>& registered_schemes);

// A new window (a new-window link target, `window.open`) is never made and
// nothing is opened elsewhere.
PolicyAnswer decide_new_window();

// A download that the engine starts on its own is stopped before it writes anything.
PolicyAnswer decide_download();

// A print request from a frame the page scripts do not reach (an iframe, the
// engine's PDF viewer) prints nothing and opens no dialog: a modal print
// dialog would hold back the window's close request while it runs.
PolicyAnswer decide_print();

// The engine's own context-menu entries that open a window or save to disk.
enum class ContextMenuEntry {
  OpenLinkInNewWindow,
  OpenImageInNewWindow,
  OpenFrameInNewWindow,
  OpenVideoInNewWindow,
  OpenAudioInNewWindow,
  DownloadLinkedFile,
  DownloadImage,
  DownloadVideo,
  DownloadAudio,
  Other,  // every other entry
};

// Whether the context menu keeps an entry: new windows are never made and
// downloads never start, so entries that lead only there are left out.
bool keep_context_menu_entry(ContextMenuEntry entry);

}  // namespace ozc
