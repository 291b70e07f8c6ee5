#pragma once
// An explosive barrel: a kinematic rigid body tagged "TNT" with its own blast as an inactive child
// (`ExplodeFx`, an ExplosionForce with isTNT set). ExplodeTNT lights it once: at once the barrel
// turns dynamic and hops (an upward impulse of 10); 0.3 s of game time later its blast is detached
// (keeping its world position) and activated. The barrel stays in the scene. A barrel blast reaches
// other barrels, so barrels within reach of each other go off one after the other.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace game {

class TNT : public platform::Behaviour {
 public:
  static constexpr float kHopImpulse = 10.0f;  ///< N·s, along world up
  static constexpr float kFuseSeconds = 0.3f;

  platform::Ref<platform::GameObject> ExplodeFx;  ///< inactive child carrying the barrel's blast
  int Exploding = 0;                              ///< 1 once the barrel is lit

  /// Lights the barrel; a second call does nothing.
  void ExplodeTNT();

  void Visit(platform::Visitor& v) override;

 private:
  platform::Sequence DelayExplode();
};

}  // namespace game
