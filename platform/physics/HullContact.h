#pragma once
// Contact points between a convex hull and another hull or a box.
//
// Rubble is hulls resting on hulls and on boxes, and the pair test between them runs on every
// touching pair of a collapsing building each step. This one finds the closest points of the
// two shapes' cores with its own distance walk (CoreDistance.h), and only when the cores overlap
// measures the penetration of the shapes with their margins, by the library's expanding
// polytope; the point it finds joins the pair's persistent manifold, which keeps up to four of
// them from step to step, as the usual convex test does. When a pair first touches, the corners
// of its touching patch join at once, so a face lands on its face and not on one corner.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/CoreDistance.h"

namespace platform {

class HullContactAlgorithm : public btCollisionAlgorithm {
 public:
  explicit HullContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info);
  ~HullContactAlgorithm() override;
  HullContactAlgorithm(const HullContactAlgorithm&) = delete;
  HullContactAlgorithm& operator=(const HullContactAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // unused: continuous collision sweeps a ball through the world instead
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

  /// The shape pairs this algorithm is meant for: a hull against a hull or a box.
  static bool Handles(int shapeType0, int shapeType1);

 private:
  int AddPatchCorners(const btConvexShape& shape0, const btTransform& pose0, const btConvexShape& shape1,
                       const btTransform& pose1, const btVector3& normal, btManifoldResult* result);

  btPersistentManifold* manifold_ = nullptr;
  CoreCorners corners_;  // where the last walk ended
  // The last separating direction, in the first shape's space: where the next walk starts.
  float guess_[3] = {1, 0, 0};
};

}  // namespace platform
