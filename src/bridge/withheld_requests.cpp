#include "bridge/withheld_requests.h"

#include <utility>

namespace ozc {

void WithheldRequests::abandon_oldest() {
  // Taken out first: abandoning may reach the engine, which may call back in.
  std::shared_ptr<SchemeResponder> oldest = std::move(held_.front().responder);
  held_.pop_front();
  oldest->abandon();
}

void WithheldRequests::hold(std::shared_ptr<SchemeResponder> responder) {
  held_.push_back({std::move(responder), clock_() + hold_time_});
  while (held_.size() > capacity_) abandon_oldest();
}

std::optional<std::chrono::steady_clock::duration> WithheldRequests::release_due() {
  const auto now = clock_();
  while (!held_.empty() && held_.front().due <= now) abandon_oldest();
  if (held_.empty()) return std::nullopt;
  return held_.front().due - now;
}

}  // namespace ozc
