#include "platform/physics/HullContact.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace platform {

namespace {

constexpr btScalar kMinSeparation = btScalar(1e-6);

bool IsHull(int type) { return type == CONVEX_HULL_SHAPE_PROXYTYPE; }
bool IsHullOrBox(int type) { return IsHull(type) || type == BOX_SHAPE_PROXYTYPE; }

}  // namespace

HullContactAlgorithm::HullContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info)
    : btCollisionAlgorithm(info) {}

HullContactAlgorithm::~HullContactAlgorithm() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

bool HullContactAlgorithm::Handles(int shapeType0, int shapeType1) {
  return IsHullOrBox(shapeType0) && IsHullOrBox(shapeType1) && (IsHull(shapeType0) || IsHull(shapeType1));
}

void HullContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                            const btDispatcherInfo&, btManifoldResult* result) {
  if (!manifold_) manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
  result->setPersistentManifold(manifold_);
  const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
  const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
  const btTransform& pose0 = body0->getWorldTransform();
  const btTransform& pose1 = body1->getWorldTransform();
  const btVector3 guess(guess_[0], guess_[1], guess_[2]);

  // Bullet reports a point on the second shape, with the normal pointing from it towards the
  // first shape and the distance negative when they overlap.
  const btScalar margins = shape0->getMargin() + shape1->getMargin();
  const CoreDistance cores =
      FindCoreDistance(*shape0, pose0, *shape1, pose1, guess, manifold_->getContactBreakingThreshold() + margins, corners_);
  corners_ = cores.corners;
  if (cores.separated) {
    const btVector3 between = cores.onA - cores.onB;
    const btScalar length = between.length();
    const btVector3 normal = between / length;
    const btScalar distance = length - margins;
    guess_[0] = cores.direction.x(), guess_[1] = cores.direction.y(), guess_[2] = cores.direction.z();
    if (distance < manifold_->getContactBreakingThreshold()) {
      result->addContactPoint(normal, cores.onB + normal * shape1->getMargin(), distance);
    }
  } else {
    btGjkEpaSolver2::sResults found;
    if (btGjkEpaSolver2::Penetration(shape0, pose0, shape1, pose1, guess, found, true)) {
      const btVector3 out = found.witnesses[1] - found.witnesses[0];
      const btScalar depth = out.length();
      const btVector3 normal = depth > kMinSeparation ? out / depth : pose0.getBasis() * found.normal;
      result->addContactPoint(normal, found.witnesses[1], -depth);
    }
  }
  if (manifold_->getNumContacts() > 0) result->refreshContactPoints();
}

void HullContactAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* HullContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper*, const btCollisionObjectWrapper*) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(int(sizeof(HullContactAlgorithm)));
  return new (memory) HullContactAlgorithm(info);
}

}  // namespace platform
