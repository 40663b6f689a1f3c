#pragma once
// The shell's answers to the engine's questions about navigations,
// responses, new windows and downloads.

#include <functional>
#include <optional>
#include <string>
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

// A response the engine can show is shown. One it cannot show (an
// attachment, an unknown type) is dropped: accepting it would put its raw
// bytes in place of the page, and downloads never start. The page stays.
PolicyAnswer decide_response_policy(bool engine_can_show_type);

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
