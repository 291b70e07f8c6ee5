#pragma once
// Fires a projectile from this object's position along its forward axis when FireKey is pressed;
// the projectile fired before (every object tagged "Projectile") is destroyed first.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Key.h"

namespace fracture {

class Projectile : public platform::Component {
 public:
  /// The template to fire; it needs a rigid body.
  platform::Ref<platform::GameObject> projectile;
  float initialVelocity = 0.0f;
  platform::Key FireKey = platform::Key::Space;

  void Visit(platform::Visitor& v) override;
  void Update() override;
};

}  // namespace fracture
