#pragma once
// Scheme requests that get no answer on purpose (a wrong invoke key). The
// engine keeps each one open until its page gives it up, so a page that keeps
// sending them would make the program hold them without end; past a bound the
// oldest is let go with a plain network error.

#include <cstddef>
#include <deque>
#include <memory>

#include "bridge/ipc_scheme.h"

namespace ozc {

// The bound for one web view.
inline constexpr std::size_t kWithheldRequestsPerWebview = 256;

class WithheldRequests {
 public:
  explicit WithheldRequests(std::size_t capacity = kWithheldRequestsPerWebview) : capacity_(capacity) {}

  // Keeps `responder` unanswered; abandons the oldest held one beyond the bound.
  void hold(std::shared_ptr<SchemeResponder> responder);
  std::size_t size() const { return held_.size(); }

 private:
  std::size_t capacity_;
  std::deque<std::shared_ptr<SchemeResponder>> held_;
};

}  // namespace ozc
