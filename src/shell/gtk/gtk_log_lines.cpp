/*
 * Writes page-caused lines through one non-blocking writer, with each kind rate-limited by its own
 * LineRateLimiter. A single GLib timeout, shared by all kinds, writes the summaries of dropped
 * lines. It stays armed while any limiter still has a summary pending.
 */
#include "shell/gtk/gtk_log_lines.h"

#include <chrono>
#include <utility>

#include "shell/gtk/gtk_callback_guard.h"

namespace ozc {

namespace {

// Every kind gets its own limiter built with these same limits.
constexpr LineRateLimiter::Limits kLimits{3, std::chrono::seconds(1)};

}  // namespace

GtkLogLines::GtkLogLines()
    : limiters_{LineRateLimiter("wrong-key lines", kLimits), LineRateLimiter("lines about missing page files", kLimits),
                LineRateLimiter("lines about failed calls", kLimits)} {}

GtkLogLines::~GtkLogLines() {
  // The timeout carries `this`; removing it keeps `summaryDue` from running on a destroyed object.
  if (summary_source_) g_source_remove(summary_source_);
}

void GtkLogLines::write(Kind kind, std::string line) {
  // Indexed by the enum's value, so the constructor's limiter order must match `Kind`'s order.
  LineRateLimiter& limiter = limiters_[static_cast<std::size_t>(kind)];
  for (const std::string& text : limiter.offer(std::move(line))) writer_.write_line(text);
  // Dropped lines are counted in a summary once their window is over, even if no line follows.
  if (!limiter.summary_pending() || summary_source_) return;
  const auto window = std::chrono::duration_cast<std::chrono::milliseconds>(limiter.window());
  // The interval is the window of the kind that armed the timeout; other kinds' pending summaries
  // are written on the same tick.
  summary_source_ = g_timeout_add(static_cast<guint>(window.count()), summaryDue, this);
}

gboolean GtkLogLines::summaryDue(gpointer data) {
  return guard_callback([&]() -> gboolean {
    auto& lines = *static_cast<GtkLogLines*>(data);
    bool pending = false;
    for (LineRateLimiter& limiter : lines.limiters_) {
      if (auto summary = limiter.take_summary()) lines.writer_.write_line(*summary);
      pending = pending || limiter.summary_pending();
    }
    // Continuing repeats the timeout at the same interval until no limiter has a summary left.
    if (pending) return G_SOURCE_CONTINUE;
    lines.summary_source_ = 0;
    return G_SOURCE_REMOVE;
  });
}

}  // namespace ozc
