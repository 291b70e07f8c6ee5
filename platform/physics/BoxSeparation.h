#pragma once
// Cheap, conservative tests of whether two shapes lie further apart than a gap, used to skip the
// exact convex-convex test for pairs whose bounds overlap but whose shapes cannot touch. In a
// dense pile most pairs the broadphase hands over are of that kind.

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

/// True only when both objects have convex shapes and their extreme points along `axis` (from a
/// towards b, any length; margins included) leave more than `gap` between them.
bool ConvexApartAlong(const btCollisionObject& a, const btCollisionObject& b, btVector3 axis, btScalar gap);

}  // namespace platform
