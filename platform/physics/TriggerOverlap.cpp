#include "platform/physics/TriggerOverlap.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace platform {

namespace {

bool IsTrigger(const btCollisionObject& object) {
  return (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Boxes and balls meet each other through the library's exact tests of their true corners and
// surfaces, not through rounded cores: a rocket grazing the ground would touch it at another step.
bool IsBoxOrBall(int type) { return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE; }

}  // namespace

TriggerOverlapAlgorithm::TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info)
    : btCollisionAlgorithm(info) {}

TriggerOverlapAlgorithm::~TriggerOverlapAlgorithm() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

bool TriggerOverlapAlgorithm::Handles(const btCollisionObjectWrapper& body0, const btCollisionObjectWrapper& body1,
                                      const btPersistentManifold* sharedManifold) {
  if (sharedManifold != nullptr) return false;
  if (!IsTrigger(*body0.getCollisionObject()) && !IsTrigger(*body1.getCollisionObject())) return false;
  const btCollisionShape& shape0 = *body0.getCollisionShape();
  const btCollisionShape& shape1 = *body1.getCollisionShape();
  if (IsBoxOrBall(shape0.getShapeType()) && IsBoxOrBall(shape1.getShapeType())) return false;
  return shape0.isConvex() && shape1.isConvex();
}

btCollisionAlgorithm* TriggerOverlapAlgorithm::Create(btDispatcher& dispatcher, const btCollisionObjectWrapper&,
                                                      const btCollisionObjectWrapper&) {
  btCollisionAlgorithmConstructionInfo info(&dispatcher, 0);
  info.m_manifold = nullptr;  // it makes its own
  void* memory = dispatcher.allocateCollisionAlgorithm(int(sizeof(TriggerOverlapAlgorithm)));
  return new (memory) TriggerOverlapAlgorithm(info);
}

void TriggerOverlapAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                               btManifoldResult* result) {
  if (!manifold_) manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
  result->setPersistentManifold(manifold_);
  manifold_->clearManifold();
  const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
  const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
  const btTransform& pose0 = body0->getWorldTransform();
  const btTransform& pose1 = body1->getWorldTransform();
  const btScalar margins = shape0->getMargin() + shape1->getMargin();

  // The walk runs on the cores; the shapes are the cores rounded by their margins.
  btGjkEpaSolver2::sResults found;
  if (btGjkEpaSolver2::Distance(shape0, pose0, shape1, pose1, btVector3(guess_[0], guess_[1], guess_[2]), found)) {
    const btVector3 normal = pose0.getBasis() * found.normal;  // from the second core towards the first
    const btScalar distance = found.distance - margins;
    if (found.distance > btScalar(1e-6)) guess_[0] = found.normal.x(), guess_[1] = found.normal.y(), guess_[2] = found.normal.z();
    if (distance < manifold_->getContactBreakingThreshold())
      result->addContactPoint(normal, found.witnesses[1] + normal * shape1->getMargin(), distance);
    return;
  }
  // The cores meet (or touch so closely the walk cannot tell): the shapes overlap by their margins
  // at least.
  btVector3 between = pose0.getOrigin() - pose1.getOrigin();
  between = between.length2() > btScalar(1e-12) ? between.normalized() : btVector3(0, 1, 0);
  result->addContactPoint(between, pose1.getOrigin(), -margins);
}

void TriggerOverlapAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_) manifolds.push_back(manifold_);
}

}  // namespace platform
