#pragma once
// Scheme requests that get no answer on purpose (a wrong invoke key). The
// engine keeps each open request, its body included, in this process until
// the request ends, and nothing tells its size without reading it. So a
// request is held only a short time, and no more than a bound of them at
// once: past either, it is let go with a plain network error. What held
// requests keep is then what the engine can hand over in that time, and it
// is released once the page stops sending.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "bridge/ipc_scheme.h"

namespace ozc {

// The bound for one web view.
inline constexpr std::size_t kWithheldRequestsPerWebview = 256;
// How long one request is held: long enough that a caller sees no quick
// end, short enough that a page sending large bodies without end keeps only
// the last few seconds of them here.
inline constexpr std::chrono::milliseconds kWithheldRequestHoldTime{3000};

class WithheldRequests {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit WithheldRequests(std::size_t capacity = kWithheldRequestsPerWebview,
                            std::chrono::steady_clock::duration hold_time = kWithheldRequestHoldTime,
                            Clock clock = std::chrono::steady_clock::now)
      : capacity_(capacity), hold_time_(hold_time), clock_(std::move(clock)) {}

  // Keeps `responder` unanswered; abandons the oldest held one beyond the bound.
  void hold(std::shared_ptr<SchemeResponder> responder);

  // Abandons every request held for its whole time. Gives how long until the
  // next one is due; nothing when none is held.
  std::optional<std::chrono::steady_clock::duration> release_due();

  std::size_t size() const { return held_.size(); }

 private:
  struct Held {
    std::shared_ptr<SchemeResponder> responder;
    std::chrono::steady_clock::time_point due;
  };

  void abandon_oldest();

  std::size_t capacity_;
  std::chrono::steady_clock::duration hold_time_;
  Clock clock_;
  std::deque<Held> held_;  // oldest first, so also by due time
};

}  // namespace ozc
