#pragma once
// Drives a walking soldier's animator from its agent: the bool parameter "Walking" is set while
// the soldier moves faster than a shuffle, so the walk clip plays on the way and the standing
// clip (a patrol's aim) when it stops. A soldier without an agent or animator is left alone.

#include "platform/core/Component.h"

namespace game {

class SoldierGait : public platform::Behaviour {
 public:
  static constexpr float kWalkingSpeed = 0.3f;  ///< units per second; slower counts as standing

  void Update() override;
};

}  // namespace game
