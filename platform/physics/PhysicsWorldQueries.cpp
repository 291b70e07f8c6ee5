// The world's queries: rays, overlap spheres and box sweeps, each through Bullet's own test (an
// overlap sphere takes what lies wholly inside it without one), with results filtered by layer
// mask and triggers and put in a deterministic order.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace platform {

// The last gate before a collector stores a hit. The id is checked first because the trigger and
// layer lookups need a live collider. A layer mask of 0 accepts nothing.
bool PhysicsWorld::QueryAccepts(ColliderId id, std::uint32_t layerMask, QueryTriggers triggers) const {
  if (!IsCollider(id)) return false;
  if (triggers == QueryTriggers::Ignore && ColliderIsTrigger(id)) return false;
  return (CollisionMatrix::LayerBit(ColliderLayer(id)) & layerMask) != 0;
}

// An unlimited ray is cut at the far side of everything in the world, which keeps Bullet's
// hit fractions precise.
float PhysicsWorld::RayLength(const Vector3& origin, float maxDistance) const {
  // Takes the distance from the origin to the farthest corner of the broadphase's box, plus 1. For
  // a box from -10 to 10 on each axis and an origin at its centre that is sqrt(300) + 1, about
  // 18.3: an infinite ray is cut there, one of 5 stays 5, and one of 1000 is cut as well.
  btVector3 lo, hi;
  broadphase_->getBroadphaseAabb(lo, hi);
  float reach = 1.0f;
  // The three bits of the corner number pick the low or high side on x, y and z, so 0 to 7 visits
  // every corner.
  for (int corner = 0; corner < 8; ++corner) {
    const btVector3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
    reach = std::max(reach, (p - ToBt(origin)).length() + 1.0f);
  }
  // Bounds so large that the squared length overflows would give an infinite end point, and the
  // hit fractions would then be useless.
  if (!std::isfinite(reach)) reach = 1e6f;
  return std::isfinite(maxDistance) ? std::min(maxDistance, reach) : reach;
}

namespace {

// The collectors take the filter as a template argument so a query allocates nothing.
template <typename Accept>
struct RayCollector : btCollisionWorld::RayResultCallback {
  explicit RayCollector(Accept a) : accept(a) {}
  Accept accept;

  // Bullet's own group and mask test is bypassed: layers belong to colliders, and one object may
  // carry several as child shapes, so the choice has to wait until the child is known.
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound shape Bullet puts the child's number in the triangle index. Without shape
    // info the object is a single shape, passed on as -1.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    // A normal given in the object's space needs only the rotation; adding the translation would
    // bend the direction.
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    accept(r.m_collisionObject, child, r.m_hitFraction, normal);
    return m_closestHitFraction;  // unchanged: every hit along the ray is wanted
  }
};

// Works like the ray collector, but also passes on the hit point, which the sweep reports in world
// space.
template <typename Accept>
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  explicit SweepCollector(Accept a) : accept(a) {}
  Accept accept;

  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    accept(r.m_hitCollisionObject, child, r.m_hitFraction, r.m_hitPointLocal, normal);
    // Returning a smaller fraction would shorten the sweep and lose the colliders behind this one.
    return m_closestHitFraction;
  }
};

// Reports the other object of each contact with the query object. A collider touched at several
// points is reported several times, so callers must remove duplicates.
template <typename Accept>
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const btCollisionObject* q, Accept a) : query(q), accept(a) {}
  const btCollisionObject* query = nullptr;
  Accept accept;

  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // A positive distance is a gap, not an overlap; exactly 0 still counts as touching.
    if (point.getDistance() > 0) return 0;
    // Bullet may swap the two sides depending on their shape types, so the query object has to be
    // looked for.
    const bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObjectWrapper* other = firstIsQuery ? w1 : w0;
    int index = firstIsQuery ? index1 : index0;
    // When the contact carries no index, the wrapper still knows which child of a compound it
    // stands for; for a plain object it holds -1 too.
    if (index < 0) index = other->m_index;
    accept(other->getCollisionObject(), index);
    return 0;
  }
};

// Whether the box lies wholly inside the ball: its farthest corner is within the radius.
bool BoxInsideBall(const btVector3& lo, const btVector3& hi, const btVector3& centre, btScalar radius) {
  btScalar farthest = 0;
  for (int axis = 0; axis < 3; ++axis) {
    // The farther side on each axis gives the farthest corner. For a box from (1, 0, 0) to (2, 1,
    // 1) and a ball at the origin the sum is 4 + 1 + 1 = 6: inside a radius of 3 (9), but not of 2
    // (4).
    const btScalar reach = std::max(std::abs(lo[axis] - centre[axis]), std::abs(hi[axis] - centre[axis]));
    farthest += reach * reach;
  }
  return farthest <= radius * radius;
}

// The broadphase candidates of an overlap sphere. One whose bounds lie inside the sphere
// overlaps it for certain, every child shape of it: only those crossing the sphere's surface
// are tested exactly, each as the library's own overlap test does. A blast's sphere holds most
// of what it meets.
template <typename Accept>
struct SphereCandidates : btBroadphaseAabbCallback {
  SphereCandidates(btCollisionWorld& w, btCollisionObject& q, const btVector3& c, btScalar r, Accept a)
      : world(w), query(q), centre(c), radius(r), exact(&q, a), accept(a) {}
  btCollisionWorld& world;
  btCollisionObject& query;
  btVector3 centre;
  btScalar radius;
  OverlapCollector<Accept> exact;
  Accept accept;

  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (object == &query) return true;
    const btCollisionShape& shape = *object->getCollisionShape();
    btVector3 lo, hi;
    // The bounds are computed afresh from the shape, since the proxy's box is widened by a margin
    // and would send more objects to the exact test.
    shape.getAabb(object->getWorldTransform(), lo, hi);
    if (!BoxInsideBall(lo, hi, centre, radius)) {
      world.contactPairTest(&query, object, exact);
    } else if (shape.isCompound()) {
      const int children = static_cast<const btCompoundShape&>(shape).getNumChildShapes();
      // Each child can be a collider of its own, so each is reported, just as the exact test would
      // do.
      for (int child = 0; child < children; ++child) accept(object, child);
    } else {
      accept(object, -1);
    }
    return true;
  }
};

}  // namespace

// Collects and sorts every hit, then takes the first, so equal distances are settled by creation
// order here too. On a miss `hit` is left untouched.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers, WorldHit& hit) {
  RaycastAll(origin, direction, maxDistance, layerMask, triggers, scratchHits_);  // nearest first
  if (scratchHits_.empty()) return false;
  hit = scratchHits_.front();
  return true;
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                              std::uint32_t layerMask, QueryTriggers triggers, std::vector<WorldHit>& hits) {
  hits.clear();
  const float length = glm::length(direction);
  // The negated comparisons also turn away NaN. A distance of 0 finds nothing here, whereas a box
  // cast accepts it.
  if (!(length > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(length)) return;
  // The direction's length plays no part in the result: with (0, 0, 5) and a reach of 10, a hit at
  // fraction 0.25 lies at distance 2.5.
  const Vector3 unit = direction / length;
  const float reach = RayLength(origin, maxDistance);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * reach);
  RayCollector collector([&](const btCollisionObject* object, int child, float fraction, const btVector3& normal) {
    const ColliderId id = Resolve(object, child);
    if (QueryAccepts(id, layerMask, triggers)) {
      hits.push_back({id, FromBt(from.lerp(to, fraction)), glm::normalize(FromBt(normal)), fraction * reach});
    }
  });
  world_->rayTest(from, to, collector);
  // Bullet reports hits in the order of its tree, so ties need the creation order to come out the
  // same each time.
  std::sort(hits.begin(), hits.end(), [this](const WorldHit& x, const WorldHit& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return ColliderOrder(x.collider) < ColliderOrder(y.collider);
  });
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                 QueryTriggers triggers, std::vector<ColliderId>& out) {
  out.clear();
  if (!(radius >= 0.0f) || !std::isfinite(radius)) return;
  // A radius of 0 is allowed and becomes a tiny sphere. The inside test below reads the radius
  // back from the shape, so both tests use the same value.
  querySphere_->setUnscaledRadius(std::max(radius, 1e-4f));
  queryObject_->setCollisionShape(querySphere_.get());
  queryObject_->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  const auto accept = [&](const btCollisionObject* object, int child) {
    const ColliderId id = Resolve(object, child);
    if (QueryAccepts(id, layerMask, triggers)) out.push_back(id);
  };
  btVector3 lo, hi;
  querySphere_->getAabb(queryObject_->getWorldTransform(), lo, hi);
  SphereCandidates candidates(*world_, *queryObject_, ToBt(center), querySphere_->getRadius(), accept);
  broadphase_->aabbTest(lo, hi, candidates);
  // Falling back to the id keeps equal ids side by side even if two colliders share an order,
  // which the removal of duplicates depends on.
  std::sort(out.begin(), out.end(), [this](ColliderId x, ColliderId y) {
    return ColliderOrder(x) != ColliderOrder(y) ? ColliderOrder(x) < ColliderOrder(y) : x < y;
  });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void PhysicsWorld::BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                              const Quaternion& orientation, float maxDistance, std::uint32_t layerMask,
                              QueryTriggers triggers, std::vector<WorldHit>& hits) {
  hits.clear();
  const float length = glm::length(direction);
  if (!(length > 1e-12f) || !std::isfinite(length) || !(maxDistance >= 0.0f)) return;
  // Negative extents are mirrored and flat ones get a little thickness, so the box is never
  // degenerate.
  const Vector3 half = glm::max(glm::abs(halfExtents), Vector3(1e-4f));
  const Vector3 unit = direction / length;
  const float reach = RayLength(center, maxDistance);
  btBoxShape box(ToBt(half));
  // Setting the margin resizes the box's core to match, so the outer size stays the same.
  box.setMargin(0.0f);
  const btQuaternion turn = ToBt(orientation);
  const btTransform from(turn, ToBt(center));
  const btTransform to(turn, ToBt(center + unit * reach));

  // Colliders the box already overlaps where it starts.
  queryObject_->setCollisionShape(&box);
  queryObject_->setWorldTransform(from);
  // Distance 0 lets these entries win over any sweep hit on the same collider; the normal faces
  // back along the cast.
  OverlapCollector overlap(queryObject_.get(), [&](const btCollisionObject* object, int child) {
    const ColliderId id = Resolve(object, child);
    if (QueryAccepts(id, layerMask, triggers)) hits.push_back({id, Vector3(0.0f), -unit, 0.0f});
  });
  world_->contactTest(queryObject_.get(), overlap);
  // The box lives on this function's stack, so the shared query object must let go of it before
  // returning.
  queryObject_->setCollisionShape(querySphere_.get());

  if (reach > 0.0f) {
    SweepCollector sweep([&](const btCollisionObject* object, int child, float fraction, const btVector3& point,
                             const btVector3& normal) {
      const ColliderId id = Resolve(object, child);
      if (QueryAccepts(id, layerMask, triggers)) {
        hits.push_back({id, FromBt(point), glm::normalize(FromBt(normal)), fraction * reach});
      }
    });
    // Both ends have the same rotation, so the box slides without turning.
    world_->convexSweepTest(&box, from, to, sweep);
  }

  // One hit per collider, its nearest.
  std::sort(hits.begin(), hits.end(), [](const WorldHit& x, const WorldHit& y) {
    return x.collider != y.collider ? x.collider < y.collider : x.distance < y.distance;
  });
  // The sort above grouped the hits by collider, nearest first, and this keeps the first of each
  // group. Collider 4 at 0 and 2 and collider 9 at 1 leave 4 at 0 and 9 at 1.
  hits.erase(std::unique(hits.begin(), hits.end(),
                         [](const WorldHit& x, const WorldHit& y) { return x.collider == y.collider; }),
             hits.end());
  // The grouping by id destroyed the order by distance, so it is made again.
  std::sort(hits.begin(), hits.end(), [this](const WorldHit& x, const WorldHit& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return ColliderOrder(x.collider) < ColliderOrder(y.collider);
  });
}

}  // namespace platform
