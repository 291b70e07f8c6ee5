#pragma once
// The radial push of an explosion, as a force on one body for one step.

#include "platform/math/Math.h"

namespace platform {

/// Force on a body whose centre of mass is at `bodyCenter`, from an explosion of strength
/// `explosionForce` at `explosionPosition` reaching `radius` world units.
///
/// The direction runs from the explosion centre lowered by `upwardsModifier` world units (so that
/// bodies near the ground are also lifted) to the body. The strength falls linearly from
/// `explosionForce` at the centre to zero at `radius`, measured from the real (not lowered)
/// centre; at or beyond the radius, and for a radius that is not positive, there is no force.
/// A body exactly on the lowered centre is pushed straight up.
inline Vector3 ExplosionForceAt(const Vector3& bodyCenter, float explosionForce,
                                const Vector3& explosionPosition, float radius,
                                float upwardsModifier) {
  if (!(radius > 0.0f)) return Vector3(0.0f);
  const float distance = glm::length(bodyCenter - explosionPosition);
  if (!(distance < radius)) return Vector3(0.0f);
  const Vector3 origin = explosionPosition - kUp * upwardsModifier;
  const Vector3 away = bodyCenter - origin;
  const float awayLength = glm::length(away);
  const Vector3 direction = awayLength > 1e-6f ? away / awayLength : kUp;
  return direction * (explosionForce * (1.0f - distance / radius));
}

}  // namespace platform
