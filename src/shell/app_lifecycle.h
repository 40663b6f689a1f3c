#pragma once
// The running application's life, platform-neutral: windows coming and going,
// the close road, the quit road, reopen and open. The platform half feeds it
// native events and carries out what it decides.

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "shell/about_panel.h"

namespace ozc {

struct CloseRequested {
  std::string window;
};
struct WindowDestroyed {
  std::string window;
};
struct ExitRequested {
  std::optional<int> code;  // absent when the last window went away
};
struct ReopenRequested {
  bool has_visible_windows = false;
};
struct UrlsOpened {
  std::vector<std::string> urls;
};
struct LoopDestroyed {};
struct Exited {};

using ShellEvent =
    std::variant<CloseRequested, WindowDestroyed, ExitRequested, ReopenRequested, UrlsOpened, LoopDestroyed, Exited>;

// Sees every shell event in order; returns true to hold back a close or an
// exit request (ignored for other events).
using ShellEventListener = std::function<bool(const ShellEvent& event)>;

// What the lifecycle asks of the platform, all on the main thread.
class LifecyclePlatform {
 public:
  virtual ~LifecyclePlatform() = default;
  // Asks for `AppLifecycle::run_pending` on a later pass of the event loop.
  virtual void schedule_pending() = 0;
  // Closes and destroys the native window; its destruction comes back through `window_destroyed`.
  virtual void destroy_window(const std::string& label) = 0;
  // Whether the window is on screen: shown and not minimised.
  virtual bool window_is_visible(const std::string& label) = 0;
  // Brings the window to the front and gives it the focus.
  virtual void present_window(const std::string& label) = 0;
  // Shows the About panel; it is not one of the application's windows.
  virtual void show_about_panel(const AboutPanelInfo& info) = 0;
  // Stops the event loop after the current pass; the process is to exit with `exit_code`.
  virtual void stop_loop(int exit_code) = 0;
  // Releases what the shell holds, once, after the loop's end.
  virtual void clean_up() = 0;
  // Ends the process through the system's standard termination.
  virtual void terminate() = 0;
};

class AppLifecycle {
 public:
  explicit AppLifecycle(LifecyclePlatform& platform) : platform_(platform) {}

  void add_listener(ShellEventListener listener) { listeners_.push_back(std::move(listener)); }

  // A window of the shell's list now exists.
  void window_created(const std::string& label) { windows_.insert(label); }
  // The user asked the window to close (button, menu, shortcut). Always answers
  // false: the native window stays, and a close request is queued instead.
  bool window_should_close(const std::string& label);
  // The native window is gone.
  void window_destroyed(const std::string& label);
  // An exit request, as the last window's departure raises it (no code) or a command does.
  void request_exit(std::optional<int> code);
  // The quit road: the end-of-loop step, then the system's termination; no
  // close request reaches any window.
  void quit();
  // The loop has ended: loop destroyed, exit event, clean-up; runs once.
  void end_of_loop();
  // The application was launched again while it runs. Returns whether a window
  // is visible; only then are the visible windows brought to the front.
  bool reopen();
  // Files or addresses handed to the running application.
  void open_urls(std::vector<std::string> urls);
  void show_about_panel(const AboutPanelInfo& info) { platform_.show_about_panel(info); }

  // Handles the events queued before this pass; later ones wait for the next.
  void run_pending();

  const std::set<std::string>& windows() const { return windows_; }
  std::optional<int> exit_code() const { return exit_code_; }

 private:
  void queue(ShellEvent event);
  // Offers the event to every listener; true when one holds it back.
  bool emit(const ShellEvent& event);
  void handle(const ShellEvent& event);

  LifecyclePlatform& platform_;
  std::vector<ShellEventListener> listeners_;
  std::set<std::string> windows_;
  std::set<std::string> closing_;  // destroyed, destruction not yet reported
  std::deque<ShellEvent> pending_;
  std::optional<int> exit_code_;
  bool loop_ended_ = false;
};

}  // namespace ozc
