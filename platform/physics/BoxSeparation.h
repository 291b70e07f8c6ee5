#pragma once
// A cheap, conservative test of whether two oriented boxes lie further apart than a gap, used to
// skip the exact convex-convex test for pairs whose bounds overlap but whose shapes cannot touch.
// In a dense pile most pairs the broadphase hands over are of that kind.

#include <btBulletDynamicsCommon.h>

namespace platform {

/// An oriented box: `frame` places the box's own space in the world, and the box spans
/// `center` ± `half` in that space.
struct OrientedBox {
  btTransform frame;
  btVector3 center;
  btVector3 half;
};

/// The box around a collision object's shape, from the shape's own bounds (margin included).
OrientedBox BoxAround(const btCollisionObject& object);

/// True only when some axis separates the boxes by more than `gap`; false when they overlap,
/// come closer than `gap`, or the test cannot tell.
bool BoxesApart(const OrientedBox& a, const OrientedBox& b, btScalar gap);

}  // namespace platform
