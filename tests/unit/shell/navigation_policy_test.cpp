/*
 * Unit tests for the shell's navigation decisions: whether a navigation goes ahead, whether a
 * response is shown or refused as an attachment, what a failed main-frame load shows, and which
 * context-menu entries stay. Each test calls a free function with a small input and compares its
 * PolicyAnswer or LoadFailureAnswer. Navigation rules come in a NavigationRules value holding
 * plugin hooks, a webview rule and a registered flag. A rule that returns false for a parsed Url
 * turns the answer into Cancel.
 */
#include "shell/navigation_policy.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace ozc {
namespace {

// Builds a rule that returns false only when the target's hostname equals host exactly. The lambda
// captures host by value, so the rule outlives the argument.
NavigationRule deny_host(const std::string& host) {
  return [host](const Url& target) { return target.hostname() != host; };
}

// With default rules, every non-download target is allowed, including text that is no address and
// the empty string.
TEST(NavigationPolicy, EveryNavigationIsAllowedWithoutRules) {
  const NavigationRules none;
  for (const char* target : {"https://console.example/", "http://127.0.0.1:9/x", "mailto:a@b.c", "data:text/plain,x",
                             "custom-scheme://anything", "about:blank", "not an address", ""}) {
    SCOPED_TRACE(target);
    // The second member of the request is the download flag; DownloadIsCancelled below sets it to
    // true.
    EXPECT_EQ(decide_navigation_policy({target, false}, none), PolicyAnswer::Allow);
  }
}

TEST(NavigationPolicy, DownloadIsCancelled) {
  EXPECT_EQ(decide_navigation_policy({"https://console.example/report.zip", true}, {}), PolicyAnswer::Cancel);
  // Even an address that does not parse is cancelled, so the download flag decides on its own.
  EXPECT_EQ(decide_navigation_policy({"not an address", true}, {}), PolicyAnswer::Cancel);
}

// One hook answering false is enough to cancel, even when an earlier hook answered true.
TEST(NavigationPolicy, RulesAreAskedOnlyForParsedAddressesOfRegisteredWebviews) {
  NavigationRules rules;
  rules.plugin_hooks = {[](const Url&) { return true; }, deny_host("blocked.example")};
  EXPECT_EQ(decide_navigation_policy({"https://blocked.example/", false}, rules), PolicyAnswer::Cancel);
  EXPECT_EQ(decide_navigation_policy({"https://fine.example/", false}, rules), PolicyAnswer::Allow);
  // This text does not parse, so no rule is asked and it is allowed despite the blocking hook.
  EXPECT_EQ(decide_navigation_policy({"::not parsed::", false}, rules), PolicyAnswer::Allow);

  rules.plugin_hooks.clear();
  rules.webview_rule = deny_host("blocked.example");
  // No flag was set here, so the test relies on a fresh NavigationRules counting as registered.
  EXPECT_EQ(decide_navigation_policy({"https://blocked.example/", false}, rules), PolicyAnswer::Cancel);

  // Once the web view is not registered, its rule is no longer consulted.
  rules.webview_registered = false;
  EXPECT_EQ(decide_navigation_policy({"https://blocked.example/", false}, rules), PolicyAnswer::Allow);
}

// These three take no input and refuse every time.
TEST(NavigationPolicy, NewWindowsDownloadsAndPrintingRefused) {
  EXPECT_EQ(decide_new_window(), PolicyAnswer::Cancel);
  EXPECT_EQ(decide_download(), PolicyAnswer::Cancel);
  EXPECT_EQ(decide_print(), PolicyAnswer::Cancel);
}

// A response is allowed only when can_show is true and the disposition is absent or not an
// attachment; can_show false cancels whatever the header says.
TEST(NavigationPolicy, ResponsesAreShownOnlyWhenTheEngineCanAndTheServerDoesNotMarkAnAttachment) {
  struct Case {
    bool can_show;
    std::optional<std::string> disposition;
    PolicyAnswer expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {true, std::nullopt, PolicyAnswer::Allow},
           {true, "inline", PolicyAnswer::Allow},
           {true, "inline; filename=\"report.csv\"", PolicyAnswer::Allow},
           {true, "attachment; filename=\"report.csv\"", PolicyAnswer::Cancel},
           {false, std::nullopt, PolicyAnswer::Cancel},
           {false, "inline", PolicyAnswer::Cancel},
       }) {
    // Gives the absent header a readable trace label.
    SCOPED_TRACE(c.disposition.value_or("(none)"));
    EXPECT_EQ(decide_response_policy({c.can_show, c.disposition}), c.expected);
  }
}

// The disposition type is the single token before the first ';'. It is trimmed of spaces and tabs
// and compared ignoring ASCII case. Any well-formed type other than inline counts, such as
// form-data or x-unknown. An empty type, a quoted type, or a type broken by a space or comma does
// not count, nor does "attachment" appearing only in a parameter.
TEST(NavigationPolicy, AttachmentIsTheDispositionTypeBeforeTheParameters) {
  for (const char* value : {"attachment", "ATTACHMENT", "Attachment; filename=a.csv", " \tattachment \t; filename=a",
                            "attachment;", "attachment;filename=\"in;line\"", "form-data; name=x", "x-unknown"}) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(is_attachment(value));
  }
  for (const char* value :
       {"", " ", ";", "inline", "INLINE ; filename=\"attachment\"", "\tInline", "filename=\"report.csv\"",
        "; attachment", "attachment filename=a.csv", "\"attachment\"", "attach ment", "inline, attachment"}) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(is_attachment(value));
  }
}

// Schemes outside what the web view loads keep the current page, matched ignoring case (MAILTO).
// Web, file, data, blob and about addresses, registered shell schemes, unparsed text and empty
// text all get the engine's error page.
TEST(NavigationPolicy, MainFrameFailureKeepsThePageOnlyForSchemesTheWebviewCannotLoad) {
  const std::vector<std::string> registered{"ipc", "ozc"};
  for (const char* address : {"mailto:ops@ostrel.example", "tel:+15550100", "MAILTO:a@b.c", "sms:+1555", "ftp://x/",
                              "custom-scheme://anything", "javascript-like:x"}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(decide_main_frame_load_failure(address, registered), LoadFailureAnswer::KeepPage);
  }
  // An unreachable console, or any other load the engine tried, shows the engine's own page.
  for (const char* address : {"https://console.example/", "http://127.0.0.1:9/", "file:///nowhere", "data:,x",
                              "blob:https://console.example/id", "about:blank", "ipc://localhost/x", "ozc://localhost/",
                              "not an address", ""}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(decide_main_frame_load_failure(address, registered), LoadFailureAnswer::EngineErrorPage);
  }
  // The shell's schemes count only while registered.
  EXPECT_EQ(decide_main_frame_load_failure("ipc://localhost/x", {}), LoadFailureAnswer::KeepPage);
}

// Every new-window and download entry is dropped, matching decide_new_window and decide_download
// always cancelling; only Other is kept.
TEST(NavigationPolicy, ContextMenuLeavesOutEntriesThatLeadNowhere) {
  using enum ContextMenuEntry;
  for (ContextMenuEntry entry :
       {OpenLinkInNewWindow, OpenImageInNewWindow, OpenFrameInNewWindow, OpenVideoInNewWindow, OpenAudioInNewWindow,
        DownloadLinkedFile, DownloadImage, DownloadVideo, DownloadAudio}) {
    // The cast makes the trace print a number for the enum value.
    SCOPED_TRACE(static_cast<int>(entry));
    EXPECT_FALSE(keep_context_menu_entry(entry));
  }
  EXPECT_TRUE(keep_context_menu_entry(Other));
}

}  // namespace
}  // namespace ozc
