#pragma once
// How the autoplay bot chooses where to shoot: among the remaining objects tagged "Enemy"
// (soldiers, tanks, practice targets alike: only the tag counts), the ones it can see from the
// launcher's eye, the one with the most other enemies within a blast radius of it. The aim point
// is where the aim ray meets that enemy, so the aim marker lies on it once the view points there.
//
// Order of preference: most enemies in the group, then nearest to the eye, then creation order;
// so the same scene gives the same choice every run. An enemy hidden behind something is only
// taken when none is in sight; its point is then its middle.

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
class GameObject;
}

namespace game {

struct AimTarget {
  bool found = false;
  platform::Vector3 point{0.0f};  ///< world point to put the aim marker on
  bool visible = false;           ///< the aim ray reaches the enemy there
  int groupSize = 0;              ///< enemies within the group radius of it, itself included
};

class AutoplayTarget {
 public:
  /// `eye`: the aim camera's position; `layers`: the aim ray's layer mask; `groupRadius`: how
  /// far around one enemy a blast is expected to reach (world units).
  AimTarget Pick(const platform::Vector3& eye, std::uint32_t layers, float groupRadius);

 private:
  struct Candidate {
    platform::GameObject* enemy = nullptr;
    platform::Vector3 middle{0.0f};
  };
  std::vector<platform::GameObject*> enemies_;  ///< reused between picks
  std::vector<Candidate> candidates_;
};

/// The middle of an object's first collider (its own or a child's), or its position without one.
platform::Vector3 MiddleOf(const platform::GameObject& object);

}  // namespace game
