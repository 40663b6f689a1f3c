/*
 * Turns window and application events into ShellEvents, offers each one to the listeners, and then
 * drives the platform through LifecyclePlatform. Close requests, destructions, reopen and open
 * events are queued. `queue` asks the platform for a `run_pending` pass only when the queue was
 * empty. Exit and end-of-loop events are emitted at once instead. A listener answering true holds
 * back a close or an exit. `windows_` and `closing_` link the close branch of `handle` to its
 * destroy branch.
 */
#include "shell/app_lifecycle.h"

#include <utility>

namespace ozc {

bool AppLifecycle::window_should_close(const std::string& label) {
  queue(CloseRequested{label});
  return false;
}

void AppLifecycle::window_destroyed(const std::string& label) { queue(WindowDestroyed{label}); }

void AppLifecycle::request_exit(std::optional<int> code) {
  // Emitted at once, not queued: a listener answering true keeps the loop running and leaves
  // `exit_code_` unset. Unheld, `request_exit(std::nullopt)` stores 0 and calls `stop_loop(0)`.
  if (emit(ExitRequested{code})) return;
  exit_code_ = code.value_or(0);
  platform_.stop_loop(*exit_code_);
}

void AppLifecycle::quit() {
  end_of_loop();
  platform_.terminate();
}

void AppLifecycle::end_of_loop() {
  if (loop_ended_) return;
  loop_ended_ = true;
  emit(LoopDestroyed{});
  emit(Exited{});
  platform_.clean_up();
}

bool AppLifecycle::reopen() {
  bool has_visible_windows = false;
  for (const std::string& label : windows_)
    has_visible_windows = has_visible_windows || platform_.window_is_visible(label);
  queue(ReopenRequested{has_visible_windows});
  if (!has_visible_windows) return false;
  for (const std::string& label : windows_)
    if (platform_.window_is_visible(label)) platform_.present_window(label);
  return true;
}

void AppLifecycle::open_urls(std::vector<std::string> urls) { queue(UrlsOpened{std::move(urls)}); }

void AppLifecycle::run_pending() {
  std::deque<ShellEvent> pass;
  // Swapping first means events queued while these are handled land in an empty `pending_`, so
  // `queue` schedules one more pass for them.
  pass.swap(pending_);
  for (const ShellEvent& event : pass) handle(event);
}

void AppLifecycle::queue(ShellEvent event) {
  // Only the first event into an empty queue schedules a pass: three closes in one loop pass give
  // one `schedule_pending` call.
  const bool was_idle = pending_.empty();
  pending_.push_back(std::move(event));
  if (was_idle) platform_.schedule_pending();
}

bool AppLifecycle::emit(const ShellEvent& event) {
  bool held_back = false;
  // The listener is called before the `||`, so every listener sees the event even after another
  // has held it back.
  for (const ShellEventListener& listener : listeners_) held_back = listener(event) || held_back;
  return held_back;
}

void AppLifecycle::handle(const ShellEvent& event) {
  const bool held_back = emit(event);
  if (const auto* close = std::get_if<CloseRequested>(&event)) {
    if (held_back || !windows_.contains(close->window)) return;
    // A second request while the window goes away must not destroy it twice.
    if (closing_.insert(close->window).second) platform_.destroy_window(close->window);
    return;
  }
  if (const auto* destroyed = std::get_if<WindowDestroyed>(&event)) {
    // The application never stays open without a window of its list.
    closing_.erase(destroyed->window);
    // `erase` counts a removal only for a listed label, so an unlisted or repeated destruction
    // never raises the exit. Only the last listed window does.
    if (windows_.erase(destroyed->window) > 0 && windows_.empty()) request_exit(std::nullopt);
    return;
  }
  // Reopen and open events reach the listeners only; nothing else acts on them.
}

}  // namespace ozc
