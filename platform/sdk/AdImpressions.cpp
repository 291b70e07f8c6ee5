#include "platform/sdk/AdImpressions.h"

#include <algorithm>
#include <utility>

namespace platform {

int AdImpressionChannel::Subscribe(Listener listener) {
  const int id = nextId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void AdImpressionChannel::Unsubscribe(int id) {
  std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
}

void AdImpressionChannel::Publish(const AdImpression& impression) {
  // A copy, so that listeners changing the list do not disturb this pass. Impressions come a few
  // times a minute at most.
  const std::vector<Entry> current = listeners_;
  for (const Entry& entry : current) {
    if (entry.listener) entry.listener(impression);
  }
}

void AdImpressionChannel::ResetStatics() {
  listeners_.clear();
  nextId_ = 1;
}

}  // namespace platform
