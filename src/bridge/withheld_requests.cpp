#include "bridge/withheld_requests.h"

#include <utility>

namespace ozc {

void WithheldRequests::hold(std::shared_ptr<SchemeResponder> responder) {
  held_.push_back(std::move(responder));
  while (held_.size() > capacity_) {
    std::shared_ptr<SchemeResponder> oldest = std::move(held_.front());
    held_.pop_front();
    oldest->abandon();
  }
}

}  // namespace ozc
