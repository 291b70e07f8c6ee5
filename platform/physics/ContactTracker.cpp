/*
 * Turns the pairs reported in each step into enter, stay and exit events by comparing them with
 * the step before. A step runs BeginStep, then Add for each report, then EndStep, which sorts and
 * merges current_, walks it alongside previous_ and swaps the two. The search and the walk both
 * rely on lists sorted by key without duplicates.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

namespace platform {

namespace {
bool KeyLess(const ContactPair& x, const ContactPair& y) { return x.Key() < y.Key(); }
}  // namespace

void ContactTracker::Reserve(std::size_t pairs) {
  previous_.reserve(pairs);
  current_.reserve(pairs);
  // At worst every old pair exits and as many new ones enter.
  events_.reserve(pairs * 2);
}

void ContactTracker::BeginStep() { current_.clear(); }

void ContactTracker::Add(std::uint32_t first, std::uint32_t second, bool trigger, bool touching,
                         int manifold, const Vector3& impulseOnFirst) {
  if (first == second) return;
  ContactPair pair;
  pair.a = std::min(first, second);
  pair.b = std::max(first, second);
  pair.trigger = trigger;
  pair.touching = touching;
  pair.manifold = manifold;
  // The impulse follows the smaller id: Add(9, 4) with impulse (0, 5, 0) stores a = 4, b = 9 and
  // (0, -5, 0).
  pair.impulseOnA = first < second ? impulseOnFirst : -impulseOnFirst;
  current_.push_back(pair);
}

void ContactTracker::MergeDuplicates() {
  std::sort(current_.begin(), current_.end(), KeyLess);
  std::size_t out = 0;
  for (std::size_t i = 0; i < current_.size(); ++i) {
    // Sorting put equal keys side by side, so comparing with the last kept pair is enough. The
    // kept pair's manifold index stands for all merged reports.
    if (out > 0 && current_[out - 1].Key() == current_[i].Key()) {
      ContactPair& kept = current_[out - 1];
      kept.touching = kept.touching || current_[i].touching;
      kept.trigger = kept.trigger || current_[i].trigger;
      kept.impulseOnA += current_[i].impulseOnA;
      continue;
    }
    current_[out++] = current_[i];
  }
  current_.resize(out);
}

bool ContactTracker::WasAlive(std::uint64_t key) const {
  const auto it = std::lower_bound(previous_.begin(), previous_.end(), key,
                                   [](const ContactPair& p, std::uint64_t k) { return p.Key() < k; });
  return it != previous_.end() && it->Key() == key;
}

void ContactTracker::EndStep() {
  MergeDuplicates();
  // A pair not alive before needs a real touch to begin; drop the ones that only hover.
  std::erase_if(current_, [this](const ContactPair& p) { return !p.touching && !WasAlive(p.Key()); });

  events_.clear();
  std::size_t i = 0, j = 0;
  // Previous keys {1, 3} against current {3, 4} give exit 1, stay 3, enter 4. An exit carries the
  // pair as stored in the earlier step, including its manifold index and impulse.
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && previous_[i].Key() < current_[j].Key())) {
      events_.push_back({previous_[i++], ContactPhase::Exit});
    } else if (i == previous_.size() || current_[j].Key() < previous_[i].Key()) {
      events_.push_back({current_[j++], ContactPhase::Enter});
    } else {
      events_.push_back({current_[j++], ContactPhase::Stay});
      ++i;
    }
  }
  previous_.swap(current_);
}

void ContactTracker::Forget(std::uint32_t id) {
  // Erasing keeps the order, so previous_ stays sorted for the next step.
  std::erase_if(previous_, [id](const ContactPair& p) { return p.a == id || p.b == id; });
  std::erase_if(events_, [id](const ContactEvent& e) { return e.pair.a == id || e.pair.b == id; });
}

}  // namespace platform
