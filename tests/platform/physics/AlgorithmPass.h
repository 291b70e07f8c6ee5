#pragma once
// One pass of a collision algorithm between two objects, for tests that read what it found.

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletCollisionCommon.h>

namespace platform::testing {

/// Runs `algorithm` once on `a` and `b` as they stand; the manifolds it holds afterwards.
inline btManifoldArray RunAlgorithmPass(btCollisionAlgorithm& algorithm, btCollisionObject& a, btCollisionObject& b,
                                        const btDispatcherInfo& info) {
  btCollisionObjectWrapper wa(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1);
  btCollisionObjectWrapper wb(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1);
  btManifoldResult result(&wa, &wb);
  algorithm.processCollision(&wa, &wb, info, &result);
  btManifoldArray manifolds;
  algorithm.getAllContactManifolds(manifolds);
  return manifolds;
}

}  // namespace platform::testing
