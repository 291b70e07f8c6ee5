#pragma once
// The convex hull shape of mesh colliders, with two things the plain hull lacks:
// - its world box is the box of its turned points, not the turned box of its local box, so a
//   turned piece's box stays as small as the piece and the broadphase hands over far fewer
//   pairs in a heap of tilted rubble;
// - its points are also kept split by axis, four to a register, so the extreme point along a
//   direction (asked for several times per contact test) is found four points at a time.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace platform {

class TightHull : public btConvexHullShape {
 public:
  /// Takes in the points added so far; call it after the last `addPoint`.
  void Seal();

  /// The shape as a sealed hull of this kind, or null: a cheap check by tag, for hot paths.
  static const TightHull* Of(const btCollisionShape& shape) {
    return shape.getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE && shape.getUserIndex() == kTag
               ? static_cast<const TightHull*>(&shape)
               : nullptr;
  }

  /// The point of the hull (without its margin) farthest along `direction`, in the hull's space
  /// with its scaling; the first such point when several are equally far.
  btVector3 FarthestPoint(const btVector3& direction) const {
    return getNumPoints() > 0 ? getScaledPoint(FarthestIndex(direction)) : btVector3(0, 0, 0);
  }
  /// The number of that point (0 for an empty hull).
  int FarthestIndex(const btVector3& direction) const;

  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
  btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override {
    return FarthestPoint(direction);
  }

 private:
  static constexpr int kTag = 0x7448756c;  // set in the shape's user index by Seal

  // x of every point, then y, then z, each run padded to a multiple of four with copies of the
  // first point.
  std::vector<float> split_;
  int padded_ = 0;
};

}  // namespace platform
