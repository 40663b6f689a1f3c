/*
 * Counts the lines of one kind in fixed windows, each opened by the first offer after the previous
 * one ended. When a window's quota is spent, further lines are only counted. The count goes out as
 * one summary line, either ahead of the next admitted line or through take_summary once the window
 * is over.
 */
#include "bridge/line_rate_limiter.h"

#include <utility>

namespace ozc {

LineRateLimiter::LineRateLimiter(std::string subject, Limits limits, Clock clock)
    : subject_(std::move(subject)), limits_(limits), clock_(std::move(clock)) {}

void LineRateLimiter::advance(std::chrono::steady_clock::time_point now) {
  if (window_start_ && now - *window_start_ < limits_.window) return;
  window_start_ = now;
  written_in_window_ = 0;
}

std::string LineRateLimiter::summary() {
  std::string text = "ozc: " + std::to_string(dropped_) + " more " + subject_ + " were dropped";
  dropped_ = 0;
  ++written_in_window_;
  return text;
}

std::vector<std::string> LineRateLimiter::offer(std::string line) {
  advance(clock_());
  std::vector<std::string> lines;
  // A summary and its line go out together, so the summary needs a place for both.
  const std::size_t needed = dropped_ > 0 ? 2 : 1;
  if (written_in_window_ + needed > limits_.lines_per_window) {
    ++dropped_;
    return lines;
  }
  if (dropped_ > 0) lines.push_back(summary());
  ++written_in_window_;
  lines.push_back(std::move(line));
  return lines;
}

std::optional<std::string> LineRateLimiter::take_summary() {
  if (dropped_ == 0) return std::nullopt;
  const auto now = clock_();
  // Waiting for the window to end keeps the summary from taking a slot of the window that dropped
  // the lines.
  if (window_start_ && now - *window_start_ < limits_.window) return std::nullopt;
  advance(now);
  return summary();
}

}  // namespace ozc
