#pragma once
// Enter / stay / exit bookkeeping of touching collider pairs, one step at a time.
//
// The world reports every pair that has contact points after a step. A pair that was not
// touching before becomes "entered" only once one of its points really touches
// (`touching`); from then on it stays as long as it has any point, so a resting pair whose
// points hover around zero distance does not flicker between exit and enter. Events come out
// sorted by the pair's ids, which makes their order independent of Bullet's pair cache.

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

enum class ContactPhase : std::uint8_t { Enter, Stay, Exit };

struct ContactPair {
  std::uint32_t a = 0;  ///< the smaller collider id
  std::uint32_t b = 0;
  bool trigger = false;   ///< at least one side is a trigger: no response, only events
  bool touching = false;  ///< some point is at or inside zero distance this step
  int manifold = -1;      ///< index of the Bullet manifold the pair came from this step
  Vector3 impulseOnA{0.0f};  ///< summed normal impulse the solver applied to `a`, N·s

  std::uint64_t Key() const { return (std::uint64_t{a} << 32) | b; }
};

struct ContactEvent {
  ContactPair pair;
  ContactPhase phase = ContactPhase::Enter;
};

class ContactTracker {
 public:
  void Reserve(std::size_t pairs);

  /// Starts collecting the pairs of a new step.
  void BeginStep();
  /// Adds one pair seen this step; ids may come in either order and a pair may come more than
  /// once (one manifold per child shape), in which case the reports are merged.
  void Add(std::uint32_t first, std::uint32_t second, bool trigger, bool touching, int manifold,
           const Vector3& impulseOnFirst);
  /// Finishes the step and fills Events() with what changed and what stayed.
  void EndStep();

  /// Forgets every pair with the collider `id`, without an exit event (the collider is gone).
  void Forget(std::uint32_t id);

  const std::vector<ContactEvent>& Events() const { return events_; }
  /// Pairs alive after the last step, sorted by ids.
  const std::vector<ContactPair>& Pairs() const { return previous_; }

 private:
  bool WasAlive(std::uint64_t key) const;
  void MergeDuplicates();

  std::vector<ContactPair> previous_;
  std::vector<ContactPair> current_;
  std::vector<ContactEvent> events_;
};

}  // namespace platform
