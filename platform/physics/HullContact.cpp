#include "platform/physics/HullContact.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr btScalar kMinSeparation = btScalar(1e-6);
// The tilt that brings out the corners of a touching face: turned this far, the face meets its
// partner at one corner, well clear of the others. Bullet's contact-keeping share over the
// shape's reach, capped for small shapes.
constexpr btScalar kMaxPatchTilt = btScalar(0.1);  // rad
constexpr int kPatchTilts = 4;
// The tilts lower the shape towards four directions a quarter turn apart, started off the plane's
// axes: a direction square to a patch's edge would find either end of that edge.
constexpr btScalar kFirstTiltDirection = btScalar(0.4);  // rad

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
      // A patch of three or more corners holds the pair as a whole; the closest point would
      // only push one of them out of the manifold's four.
      const bool firstTouch = manifold_->getNumContacts() == 0;
      if (!firstTouch || AddPatchCorners(*shape0, pose0, *shape1, pose1, normal, result) < 3) {
        result->addContactPoint(normal, cores.onB + normal * shape1->getMargin(), distance);
      }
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

// The closest points of a touching pair are a corner of the simplex the walk ended on, so a face
// lying flat on another first touches at one of its corners; a body meeting a wall head-on
// would be pushed off its middle and leave spinning. When a pair first touches, the smaller
// shape is tilted a little four ways about the contact normal: each tilt brings out the corner
// of the touching patch on that side, which is carried back to the shape's true pose and added
// at its true distance. A face touch so gets the corners of its patch, an edge touch its two
// ends, a corner touch that one corner. Returns the points the manifold then holds.
int HullContactAlgorithm::AddPatchCorners(const btConvexShape& shape0, const btTransform& pose0,
                                           const btConvexShape& shape1, const btTransform& pose1,
                                           const btVector3& normal, btManifoldResult* result) {
  const bool tiltFirst = shape0.getAngularMotionDisc() <= shape1.getAngularMotionDisc();
  const btConvexShape& tilted = tiltFirst ? shape0 : shape1;
  const btScalar tilt = std::min(kMaxPatchTilt, gContactBreakingThreshold / std::max(tilted.getAngularMotionDisc(), btScalar(1e-3)));
  const btScalar margins = shape0.getMargin() + shape1.getMargin();
  const btScalar keep = manifold_->getContactBreakingThreshold();
  btVector3 side, across;
  btPlaneSpace1(normal, side, across);
  const btVector3 guess(guess_[0], guess_[1], guess_[2]);
  for (int k = 0; k < kPatchTilts; ++k) {
    const btScalar turn = kFirstTiltDirection + SIMD_HALF_PI * btScalar(k);
    const btVector3 lowered = side * std::cos(turn) + across * std::sin(turn);
    const btVector3 axis = tiltFirst ? lowered.cross(normal) : normal.cross(lowered);
    const btTransform turned(btQuaternion(axis, tilt), btVector3(0, 0, 0));
    btTransform t0 = pose0, t1 = pose1;
    btTransform& moved = tiltFirst ? t0 : t1;
    moved.setBasis(turned.getBasis() * moved.getBasis());
    const CoreDistance cores = FindCoreDistance(shape0, t0, shape1, t1, guess, keep + margins);
    if (!cores.separated) continue;
    // The tilted shape's point, back on the shape at its true pose; the other's as found.
    const btVector3 onA = tiltFirst ? pose0(t0.invXform(cores.onA)) : cores.onA;
    const btVector3 onB = tiltFirst ? cores.onB : pose1(t1.invXform(cores.onB));
    const btScalar distance = (onA - onB).dot(normal) - margins;
    if (distance >= keep) continue;
    const btVector3 surfaceA = onA - normal * shape0.getMargin();
    result->addContactPoint(normal, surfaceA - normal * distance, distance);
  }
  return manifold_->getNumContacts();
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
