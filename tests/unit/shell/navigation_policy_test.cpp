#include "shell/navigation_policy.h"

#include <gtest/gtest.h>

namespace ozc {
namespace {

NavigationRule deny_host(const std::string& host) {
  return [host](const Url& target) { return target.hostname() != host; };
}

TEST(NavigationPolicy, EveryNavigationIsAllowedWithoutRules) {
  const NavigationRules none;
  for (const char* target : {"https://console.example/", "http://127.0.0.1:9/x", "mailto:a@b.c", "data:text/plain,x",
                             "custom-scheme://anything", "about:blank", "not an address", ""}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(decide_navigation_policy({target, false}, none), PolicyAnswer::Allow);
  }
}

TEST(NavigationPolicy, DownloadIsCancelled) {
  EXPECT_EQ(decide_navigation_policy({"https://console.example/report.zip", true}, {}), PolicyAnswer::Cancel);
  EXPECT_EQ(decide_navigation_policy({"not an address", true}, {}), PolicyAnswer::Cancel);
}

TEST(NavigationPolicy, RulesAreAskedOnlyForParsedAddressesOfRegisteredWebviews) {
  NavigationRules rules;
  rules.plugin_hooks = {[](const Url&) { return true; }, deny_host("blocked.example")};
  EXPECT_EQ(decide_navigation_policy({"https://blocked.example/", false}, rules), PolicyAnswer::Cancel);
  EXPECT_EQ(decide_navigation_policy({"https://fine.example/", false}, rules), PolicyAnswer::Allow);
  EXPECT_EQ(decide_navigation_policy({"::not parsed::", false}, rules), PolicyAnswer::Allow);

  rules.plugin_hooks.clear();
  rules.webview_rule = deny_host("blocked.example");
  EXPECT_EQ(decide_navigation_policy({"https://blocked.example/", false}, rules), PolicyAnswer::Cancel);

  rules.webview_registered = false;
  EXPECT_EQ(decide_navigation_policy({"https://blocked.example/", false}, rules), PolicyAnswer::Allow);
}

TEST(NavigationPolicy, OnlyResponsesTheEngineCanShowNewWindowsAndDownloadsRefused) {
  EXPECT_EQ(decide_response_policy(true), PolicyAnswer::Allow);
  EXPECT_EQ(decide_response_policy(false), PolicyAnswer::Cancel);
  EXPECT_EQ(decide_new_window(), PolicyAnswer::Cancel);
  EXPECT_EQ(decide_download(), PolicyAnswer::Cancel);
  EXPECT_EQ(decide_print(), PolicyAnswer::Cancel);
}

TEST(NavigationPolicy, ContextMenuLeavesOutEntriesThatLeadNowhere) {
  using enum ContextMenuEntry;
  for (ContextMenuEntry entry :
       {OpenLinkInNewWindow, OpenImageInNewWindow, OpenFrameInNewWindow, OpenVideoInNewWindow, OpenAudioInNewWindow,
        DownloadLinkedFile, DownloadImage, DownloadVideo, DownloadAudio}) {
    SCOPED_TRACE(static_cast<int>(entry));
    EXPECT_FALSE(keep_context_menu_entry(entry));
  }
  EXPECT_TRUE(keep_context_menu_entry(Other));
}

}  // namespace
}  // namespace ozc
