#pragma once
// Lines that pages can cause at will (a call with a wrong key, an address
// with no page file) must not flood standard error: the first line of a kind
// always goes out, then a few per window, and the rest are only counted.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ozc {

class LineRateLimiter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  struct Limits {
    std::size_t lines_per_window = 3;  // summaries included
    std::chrono::steady_clock::duration window = std::chrono::seconds(1);
  };

  // `subject` names the lines in the summary: "ozc: 12 more <subject> were dropped".
  LineRateLimiter(std::string subject, Limits limits, Clock clock = std::chrono::steady_clock::now);

  // What to write now for `line`: the line, after the summary of the lines
  // dropped before it when one is due; or nothing, when it is dropped.
  std::vector<std::string> offer(std::string line);

  // The summary of the dropped lines, once their window is over; nothing
  // while it is not or when nothing was dropped.
  std::optional<std::string> take_summary();

  // Dropped lines that no summary has told yet.
  bool summary_pending() const { return dropped_ > 0; }
  std::chrono::steady_clock::duration window() const { return limits_.window; }

 private:
  // Starts a new window when the current one is over.
  void advance(std::chrono::steady_clock::time_point now);
  std::string summary();

  std::string subject_;
  Limits limits_;
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> window_start_;
  std::size_t written_in_window_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace ozc
