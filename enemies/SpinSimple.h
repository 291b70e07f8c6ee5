#pragma once
// Spins its object each frame by `spinSpeed` x frame time (game time) degrees about its own
// forward, then right, then up axis, each when its flag is set.

#include "platform/core/Component.h"

namespace game {

class SpinSimple : public platform::Behaviour {
 public:
  float spinSpeed = 10.0f;  ///< degrees per second
  bool forwardSpin = false;
  bool rightSpin = false;
  bool upSpin = false;

  void Update() override;
  void Visit(platform::Visitor& v) override {
    v.Field("spinSpeed", spinSpeed);
    v.Field("forwardSpin", forwardSpin);
    v.Field("rightSpin", rightSpin);
    v.Field("upSpin", upSpin);
  }
};

}  // namespace game
