#pragma once
// A bomblet of a cluster: at start it leaves its group (keeping its world pose) and is thrown
// along its forward axis by an impulse of `Speed`; gravity and physics carry it from there. On
// the first collider with a reacting tag (see ReactingTags.h) that enters its trigger volume it
// sets off its explosion (detached, levelled, activated), leaves its smoke trail in the scene
// and is destroyed. Bomblets never change the fire state or the booster charges.
//
// Needs a Rigidbody and a trigger collider on its object. An empty reference ends the callback.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
}

namespace game {

class ClusterBomb : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> ExplodeFX;   ///< inactive child effect carrying the explosion
  platform::Ref<platform::GameObject> SmokeTrail;  ///< child smoke trail, left behind on impact
  float Speed = 25.0f;                             ///< launch impulse per unit of forward direction (N·s)

  void Start() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void Visit(platform::Visitor& v) override;
};

}  // namespace game
