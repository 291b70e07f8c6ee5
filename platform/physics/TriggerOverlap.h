#pragma once
// The pair test of a trigger against a convex shape (but box or ball against box or ball).
//
// A trigger only tells whether it meets the other shape: how deep they overlap and where is never
// read. The general convex test measures a penetration all the same, by expanding polytopes, and
// a soldier's bone triggers sit inside one another, in his capsule and in the ground every step
// of every level. This one walks the shapes' cores once (the library's simplex walk) and keeps a
// single point in the pair's manifold: at the shapes' true distance while they are apart, inside
// both when their cores overlap. The pair touches when and as long as it did with the general
// test; only the point's depth and place differ, which nothing reads for a trigger.

#include <btBulletDynamicsCommon.h>

namespace platform {

class TriggerOverlapAlgorithm : public btCollisionAlgorithm {
 public:
  explicit TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info);
  ~TriggerOverlapAlgorithm() override;
  TriggerOverlapAlgorithm(const TriggerOverlapAlgorithm&) = delete;
  TriggerOverlapAlgorithm& operator=(const TriggerOverlapAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // triggers are never swept
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  /// Whether a pair of these two objects' shapes is tested here: one of them a trigger, both
  /// convex but not both boxes or balls (whose own exact tests stay), and the pair a top-level one
  /// (not a child of a compound, which shares its manifold).
  static bool Handles(const btCollisionObjectWrapper& body0, const btCollisionObjectWrapper& body1,
                      const btPersistentManifold* sharedManifold);

  static btCollisionAlgorithm* Create(btDispatcher& dispatcher, const btCollisionObjectWrapper& body0,
                                      const btCollisionObjectWrapper& body1);

 private:
  btPersistentManifold* manifold_ = nullptr;
  float guess_[3] = {0, 1, 0};  ///< where the last walk ended, in the first shape's space
};

}  // namespace platform
