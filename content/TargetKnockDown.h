#pragma once
// The practice target's answer to a hit: a rocket, split rocket or bomblet touching it knocks it
// over in the next frame. It then lies on its back and carries the tag "Dead" (as a soldier's
// root does after his death), so it leaves the "Enemy" count and a level with it alone is won.

#include "platform/core/Component.h"

namespace platform {
class Collider;
}

namespace game::content {

class TargetKnockDown : public platform::Behaviour {
 public:
  bool Hit = false;  ///< a projectile touched it; it falls at its next update

  void OnTriggerEnter(platform::Collider& other) override;
  void Update() override;
  void Visit(platform::Visitor& v) override;
};

}  // namespace game::content
