#pragma once
// Surface settings of a collider. Pairs use the average of both sides' values; on a body of
// several colliders, each contact takes the values of the collider it touches.

#include <string>

namespace platform {

struct PhysicMaterial {
  std::string name = "Default";
  float dynamicFriction = 0.6f;  ///< 0 slides freely
  /// Kept for content only: the physics step does not use it. Its solver has one friction for
  /// sliding and sticking alike, `dynamicFriction`.
  float staticFriction = 0.6f;
  float bounciness = 0.0f;       ///< 0 no bounce .. 1 no energy lost
  /// How hard a round collider (sphere, capsule) rolls, as a share of its radius: a roll on flat
  /// ground slows by about 6.5 m/s² × this, and the piece stays put on slopes under about
  /// atan(this). 0 rolls for ever. The default makes rubble stop within a second or two; flat
  /// shapes are not affected (see RollingResistance.h).
  float rollingResistance = 0.2f;

  bool operator==(const PhysicMaterial&) const = default;
};

}  // namespace platform
