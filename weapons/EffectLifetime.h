#pragma once
// Ends an effect object by its own means: it is destroyed `seconds` of game time after it first
// became active (an impact effect from the moment its rocket hit, a cluster's group from its drop).

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class EffectLifetime : public platform::Behaviour {
 public:
  float seconds = 3.0f;  ///< game time from the first activation to destruction

  void Start() override { platform::Destroy(gameObject(), seconds); }
  void Visit(platform::Visitor& v) override { v.Field("seconds", seconds); }
};

}  // namespace game
