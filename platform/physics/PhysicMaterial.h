#pragma once
// Surface settings of a collider. Pairs use the average of both sides' values.

#include <string>

namespace platform {

struct PhysicMaterial {
  std::string name = "Default";
  float dynamicFriction = 0.6f;  ///< 0 slides freely
  float staticFriction = 0.6f;   ///< kept for content; the solver uses one friction, the dynamic one
  float bounciness = 0.0f;       ///< 0 no bounce .. 1 no energy lost

  bool operator==(const PhysicMaterial&) const = default;
};

}  // namespace platform
