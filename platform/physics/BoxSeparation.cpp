#include "platform/physics/BoxSeparation.h"

#include <cmath>

#include "platform/physics/TightHull.h"

namespace platform {

namespace {

// Widens the projected radii on the cross-product axes so that nearly parallel edges (whose
// cross product is tiny and noisy) never make a false separation.
constexpr btScalar kParallelSlack = btScalar(1e-5);

}  // namespace

OrientedBox BoxAround(const btCollisionObject& object) {
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  return {object.getWorldTransform(), (lo + hi) * btScalar(0.5), (hi - lo) * btScalar(0.5)};
}

// The separating-axis test on the 15 candidate axes, done in a's frame.
bool BoxesApart(const OrientedBox& a, const OrientedBox& b, btScalar gap) {
  const btMatrix3x3 rotation = a.frame.getBasis().transposeTimes(b.frame.getBasis());  // b's axes in a's frame
  const btVector3 bCenter = a.frame.invXform(b.frame(b.center));
  const btVector3 t = bCenter - a.center;
  btMatrix3x3 absRotation;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) absRotation[i][j] = std::abs(rotation[i][j]) + kParallelSlack;
  }
  const btVector3& ha = a.half;
  const btVector3& hb = b.half;

  for (int i = 0; i < 3; ++i) {  // a's face normals
    const btScalar rb = hb[0] * absRotation[i][0] + hb[1] * absRotation[i][1] + hb[2] * absRotation[i][2];
    if (std::abs(t[i]) > ha[i] + rb + gap) return true;
  }
  for (int j = 0; j < 3; ++j) {  // b's face normals
    const btScalar ra = ha[0] * absRotation[0][j] + ha[1] * absRotation[1][j] + ha[2] * absRotation[2][j];
    const btScalar distance = t[0] * rotation[0][j] + t[1] * rotation[1][j] + t[2] * rotation[2][j];
    if (std::abs(distance) > ra + hb[j] + gap) return true;
  }
  // Edge against edge: axis a_i × b_j. Its length is at most 1, so `gap` is not stretched.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar ra = ha[i1] * absRotation[i2][j] + ha[i2] * absRotation[i1][j];
      const btScalar rb = hb[j1] * absRotation[i][j2] + hb[j2] * absRotation[i][j1];
      const btScalar distance = t[i2] * rotation[i1][j] - t[i1] * rotation[i2][j];
      if (std::abs(distance) > ra + rb + gap) return true;
    }
  }
  return false;
}

namespace {

// How far a convex shape reaches along a world direction of unit length, margin included.
btScalar ReachAlong(const btCollisionObject& object, const btVector3& axis) {
  const btTransform& pose = object.getWorldTransform();
  const btVector3 local = axis * pose.getBasis();
  const btCollisionShape& shape = *object.getCollisionShape();
  if (const TightHull* hull = TightHull::Of(shape)) {
    return pose.getOrigin().dot(axis) + hull->FarthestPoint(local).dot(local) + hull->getMargin();
  }
  return pose(static_cast<const btConvexShape&>(shape).localGetSupportingVertex(local)).dot(axis);
}

}  // namespace

bool ConvexApartAlong(const btCollisionObject& a, const btCollisionObject& b, btVector3 axis, btScalar gap) {
  if (!a.getCollisionShape()->isConvex() || !b.getCollisionShape()->isConvex()) return false;
  if (!(axis.length2() > btScalar(1e-12))) return false;
  axis.normalize();
  return -ReachAlong(b, -axis) - ReachAlong(a, axis) > gap;
}

}  // namespace platform
