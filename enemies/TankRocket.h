#pragma once
// A tank's rocket: it flies along its own forward axis at `speed` (game time) and reacts to
// nothing. How it leaves the scene is its content's business.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace game {

class TankRocket : public platform::Behaviour {
 public:
  float speed = 120.0f;  ///< world units per second

  void Update() override {
    platform::Transform& rocket = *transform();
    rocket.SetPosition(rocket.position() + rocket.forward() * (speed * platform::Time::deltaTime));
  }
  void Visit(platform::Visitor& v) override { v.Field("speed", speed); }
};

}  // namespace game
