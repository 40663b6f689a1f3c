/*
 * Drives AppLifecycle against a fake platform that logs each call it receives, and compares both
 * that log and the ShellEvents seen by a listener. Close, quit, reopen and open-URL requests only
 * set the fake's pending flag. The work runs when run_loop calls run_pending, as an idle source
 * would, and end_of_loop runs once stop_loop has been called. A listener that returns true for an
 * event holds back what follows it: a held close destroys nothing, and a held exit sets no exit
 * code.
 */
#include "shell/app_lifecycle.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ozc {
namespace {

// A platform that records what it is asked and reports a destroyed window
// back at once, as GTK's destroy signal does.
class FakePlatform : public LifecyclePlatform {
 public:
  // Set by RunningApp before any request, so destroy_window can report the destroyed window back.
  AppLifecycle* lifecycle = nullptr;
  // An ordered log that the tests compare whole.
  std::vector<std::string> calls;
  // Read through operator[], so a label never set reads as hidden.
  std::map<std::string, bool> visible;
  // Set by schedule_pending and cleared by run_loop before each pass.
  bool pending = false;
  bool about_open = false;

  void schedule_pending() override { pending = true; }
  void destroy_window(const std::string& label) override {
    calls.push_back("destroy " + label);
    visible.erase(label);
    // By default the report re-enters the lifecycle from inside destroy_window; with
    // destroy_reports_later set no report comes, so the window stays listed.
    if (!destroy_reports_later) lifecycle->window_destroyed(label);
  }
  bool window_is_visible(const std::string& label) override { return visible[label]; }
  void present_window(const std::string& label) override { calls.push_back("present " + label); }
  void show_about_panel(const AboutPanelInfo& info) override {
    about_open = true;
    // A missing name or version becomes an empty word, giving e.g. "about Ostrel Zul Admin 1.0.0".
    calls.push_back("about " + info.name.value_or("") + " " + info.version.value_or(""));
  }
  void stop_loop(int exit_code) override {
    calls.push_back("stop " + std::to_string(exit_code));
    // The loop ends after this pass; its end-of-loop step follows.
    loop_stopping = true;
  }
  void clean_up() override { calls.push_back("clean up"); }
  void terminate() override { calls.push_back("terminate"); }

  bool loop_stopping = false;
  bool destroy_reports_later = false;
};

// Turns each ShellEvent alternative into a short string so event sequences compare as string
// vectors; std::visit needs an overload for every alternative.
std::string event_name(const ShellEvent& event) {
  struct Namer {
    std::string operator()(const CloseRequested& e) const { return "close-requested " + e.window; }
    std::string operator()(const WindowDestroyed& e) const { return "destroyed " + e.window; }
    std::string operator()(const ExitRequested& e) const {
      // An exit request without a code prints "none".
      return "exit-requested " + (e.code ? std::to_string(*e.code) : std::string("none"));
    }
    std::string operator()(const ReopenRequested& e) const {
      return std::string("reopen ") + (e.has_visible_windows ? "visible" : "hidden");
    }
    std::string operator()(const UrlsOpened& e) const { return "opened " + std::to_string(e.urls.size()); }
    std::string operator()(const LoopDestroyed&) const { return "loop-destroyed"; }
    std::string operator()(const Exited&) const { return "exit"; }
  };
  return std::visit(Namer{}, event);
}

// One running application with the window "main" shown.
struct RunningApp {
  // The recording listener returns false, so it never holds back an event; "main" is registered
  // with the lifecycle and marked visible on the platform.
  RunningApp() {
    platform.lifecycle = &lifecycle;
    lifecycle.add_listener([this](const ShellEvent& event) {
      events.push_back(event_name(event));
      return false;
    });
    lifecycle.window_created("main");
    platform.visible["main"] = true;
  }

  // Runs loop passes as GTK's idle source would, then the end-of-loop step once the loop stops.
  void run_loop() {
    // Passes stop when nothing is pending, once the loop is stopping, or after 10 passes, which
    // bounds a lifecycle that keeps rescheduling itself.
    for (int pass = 0; platform.pending && !platform.loop_stopping && pass < 10; ++pass) {
      platform.pending = false;
      lifecycle.run_pending();
    }
    if (platform.loop_stopping) lifecycle.end_of_loop();
  }

  FakePlatform platform;
  // Declared after platform, so the platform is built before the lifecycle that keeps a reference
  // to it and is destroyed after it.
  AppLifecycle lifecycle{platform};
  std::vector<std::string> events;
};

TEST(AppLifecycle, CloseRoadEndsWithExitCodeZeroAlsoWithTheAboutPanelOpen) {
  for (bool with_about : {false, true}) {
    SCOPED_TRACE(with_about ? "About panel open" : "no About panel");
    RunningApp app;
    // An open About panel must leave the close road unchanged apart from its own "about" call.
    if (with_about) app.lifecycle.show_about_panel(default_about_panel_info("Ostrel Zul Admin", "1.0.0", {}, {}));

    // The native close is refused; the request is queued for a later pass.
    EXPECT_FALSE(app.lifecycle.window_should_close("main"));
    // Only the flag is set; nothing is destroyed until a pass runs.
    EXPECT_TRUE(app.platform.pending);
    EXPECT_EQ(app.platform.calls,
              (with_about ? std::vector<std::string>{"about Ostrel Zul Admin 1.0.0"} : std::vector<std::string>{}));
    app.platform.calls.clear();

    app.run_loop();
    // The close is announced, the window is destroyed, then an exit without a code is requested
    // before the loop's end.
    EXPECT_EQ(app.events, (std::vector<std::string>{"close-requested main", "destroyed main", "exit-requested none",
                                                    "loop-destroyed", "exit"}));
    // Unlike the quit road, this road never calls terminate.
    EXPECT_EQ(app.platform.calls, (std::vector<std::string>{"destroy main", "stop 0", "clean up"}));
    EXPECT_EQ(app.lifecycle.exit_code(), 0);
    EXPECT_TRUE(app.lifecycle.windows().empty());
  }
}

TEST(AppLifecycle, HeldBackCloseOrExitKeepsTheApplicationRunning) {
  RunningApp held_close;
  // This second listener holds back only the close request, so no destroy or stop follows.
  held_close.lifecycle.add_listener([](const ShellEvent& e) { return std::holds_alternative<CloseRequested>(e); });
  held_close.lifecycle.window_should_close("main");
  held_close.run_loop();
  EXPECT_TRUE(held_close.platform.calls.empty());
  EXPECT_EQ(held_close.lifecycle.windows().size(), 1u);

  RunningApp held_exit;
  held_exit.lifecycle.add_listener([](const ShellEvent& e) { return std::holds_alternative<ExitRequested>(e); });
  held_exit.lifecycle.window_should_close("main");
  held_exit.run_loop();
  // The close proceeds, but the held exit leaves the loop running with no exit code.
  EXPECT_EQ(held_exit.platform.calls, std::vector<std::string>{"destroy main"});
  EXPECT_EQ(held_exit.lifecycle.exit_code(), std::nullopt);
}

TEST(AppLifecycle, RepeatedCloseRequestsDestroyTheWindowOnce) {
  RunningApp app;
  // With the destroy unreported, "main" stays listed, so the second request could destroy it
  // again.
  app.platform.destroy_reports_later = true;
  app.lifecycle.window_should_close("main");
  app.lifecycle.window_should_close("main");
  app.platform.pending = false;
  // One pass serves both queued requests.
  app.lifecycle.run_pending();
  EXPECT_EQ(app.platform.calls, std::vector<std::string>{"destroy main"});
}

TEST(AppLifecycle, QuitRoadSkipsTheCloseRequest) {
  RunningApp app;
  // Quit sends no close request and destroys no window; its end-of-loop step cleans up and
  // terminates.
  app.lifecycle.quit();
  app.run_loop();
  EXPECT_EQ(app.events, (std::vector<std::string>{"loop-destroyed", "exit"}));
  EXPECT_EQ(app.platform.calls, (std::vector<std::string>{"clean up", "terminate"}));
  // When the stopped loop returns, its end-of-loop step does not run twice.
  app.lifecycle.end_of_loop();
  // Still the two calls from the first end-of-loop step.
  EXPECT_EQ(app.platform.calls.size(), 2u);
}

TEST(AppLifecycle, ReopenPresentsOnlyAVisibleWindow) {
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "window visible" : "window minimised");
    RunningApp app;
    app.platform.visible["main"] = visible;
    // reopen reports whether the window was visible, and only then is it presented.
    EXPECT_EQ(app.lifecycle.reopen(), visible);
    app.run_loop();
    EXPECT_EQ(app.events, std::vector<std::string>{visible ? "reopen visible" : "reopen hidden"});
    EXPECT_EQ(app.platform.calls, (visible ? std::vector<std::string>{"present main"} : std::vector<std::string>{}));
  }
}

TEST(AppLifecycle, OpenedUrlsBecomeAnEventNothingActsOn) {
  RunningApp app;
  // Two URLs give one event with a count of 2 and no platform call.
  app.lifecycle.open_urls({"file:///tmp/a.txt", "https://console.ostrel.example/x"});
  app.run_loop();
  EXPECT_EQ(app.events, std::vector<std::string>{"opened 2"});
  EXPECT_TRUE(app.platform.calls.empty());
  EXPECT_EQ(app.lifecycle.windows().size(), 1u);
}

}  // namespace
}  // namespace ozc
