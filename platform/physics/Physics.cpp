/*
 * Answers scene queries and holds the global physics settings. A query first brings the world up
 * to date with the scene, runs there on plain ids, and then has its hits turned back into
 * colliders, bodies and transforms. Settings are stored here and passed on to the running
 * service's world if there is one, so they can be changed without a service, while queries go
 * through the service's Get.
 */
#include "platform/physics/Physics.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsService.h"

namespace platform {

namespace {

QueryTriggers TriggersFor(QueryTriggerInteraction interaction) {
  switch (interaction) {
    case QueryTriggerInteraction::Ignore: return QueryTriggers::Ignore;
    case QueryTriggerInteraction::Collide: return QueryTriggers::Include;
    // Leaves the switch so that the global queriesHitTriggers decides below.
    case QueryTriggerInteraction::UseGlobal: break;
  }
  return Physics::queriesHitTriggers ? QueryTriggers::Include : QueryTriggers::Ignore;
}

// The world of the scene, with every change made since the last step pushed into it.
PhysicsWorld& QueryWorld() {
  PhysicsService& service = PhysicsService::Get();
  // Without this, a query made after an object was moved would still meet it at its old place.
  service.SyncTransforms();
  return service.world();
}

RaycastHit ToHit(const WorldHit& hit) {
  RaycastHit out;
  out.collider = PhysicsService::Get().ColliderOf(hit.collider);
  // When the id has no collider, the body and transform keep their defaults, but the point, normal
  // and distance are still filled in.
  if (out.collider) {
    out.rigidbody = out.collider->attachedRigidbody();
    out.transform = out.collider->transform();
  }
  out.point = hit.point;
  out.normal = hit.normal;
  out.distance = hit.distance;
  return out;
}

std::vector<WorldHit>& ScratchHits() {
  // Kept between calls so its memory is reused. Callers share this one list, so each copies its
  // results out before returning and none may hold on to it across another query.
  static std::vector<WorldHit> hits;
  return hits;
}

std::vector<ColliderId>& ScratchIds() {
  static std::vector<ColliderId> ids;
  return ids;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  WorldHit found;
  // On a miss the caller's hit is left as it was.
  if (!QueryWorld().Raycast(origin, direction, maxDistance, layerMask, TriggersFor(triggers), found)) return false;
  hit = ToHit(found);
  return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit ignored;
  return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<WorldHit>& hits = ScratchHits();
  QueryWorld().RaycastAll(origin, direction, maxDistance, layerMask, TriggersFor(triggers), hits);
  std::vector<RaycastHit> out;
  // One result for each world hit, in the order the world gave them.
  out.reserve(hits.size());
  for (const WorldHit& hit : hits) out.push_back(ToHit(hit));
  return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  OverlapSphereNonAlloc(center, radius, out, layerMask, triggers);
  return out;
}

// Replaces what results held, and returns its new size. The vector keeps its capacity, so a caller
// that passes the same one again seldom allocates.
int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results,
                                   std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<ColliderId>& ids = ScratchIds();
  PhysicsWorld& world = QueryWorld();
  world.OverlapSphere(center, radius, layerMask, TriggersFor(triggers), ids);
  results.clear();
  PhysicsService& service = PhysicsService::Get();
  for (ColliderId id : ids) {
    // Ids that no longer lead to a collider are dropped, so the list holds no null and may be
    // shorter than the world's.
    if (Collider* collider = service.ColliderOf(id)) results.push_back(collider);
  }
  return static_cast<int>(results.size());
}

std::vector<RaycastHit> Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                            const Vector3& direction, const Quaternion& orientation,
                                            float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  std::vector<WorldHit>& hits = ScratchHits();
  QueryWorld().BoxCastAll(center, halfExtents, direction, orientation, maxDistance, layerMask, TriggersFor(triggers),
                          hits);
  std::vector<RaycastHit> out;
  out.reserve(hits.size());
  for (const WorldHit& hit : hits) out.push_back(ToHit(hit));
  return out;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  // A bad layer changes nothing: layers 3 and 32 log an error and leave the matrix as it was.
  if (!CollisionMatrix::IsLayer(a) || !CollisionMatrix::IsLayer(b)) {
    Log::Error("IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) + " and " +
               std::to_string(b));
    return;
  }
  matrix_.Ignore(a, b, ignore);
  // The whole matrix is handed over, not just the changed pair, so the world's copy matches this
  // one after each change.
  if (PhysicsService* service = PhysicsService::Current()) service->world().SetCollisionMatrix(matrix_);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  // False for a layer out of range too, so false doesn't prove that the pair can collide.
  return CollisionMatrix::IsLayer(a) && CollisionMatrix::IsLayer(b) && !matrix_.Collides(a, b);
}

void Physics::SetGravity(const Vector3& gravity) {
  gravity_ = gravity;
  if (PhysicsService* service = PhysicsService::Current()) service->world().SetGravity(gravity);
}

void Physics::SyncTransforms() {
  // Does nothing without a running service, where a query would call Get instead.
  if (PhysicsService* service = PhysicsService::Current()) service->SyncTransforms();
}

void Physics::DebugLines(std::vector<DebugLine>& out) {
  // Cleared before the service is looked up, so without one the caller gets an empty list and not
  // the lines of an earlier call.
  out.clear();
  if (PhysicsService* service = PhysicsService::Current()) {
    service->SyncTransforms();
    service->world().DebugLines(out);
  }
}

// Puts the settings back to their defaults and passes them to a running world as well, which would
// otherwise go on with the old matrix and gravity. The trigger setting needs no such step, since
// it is read at each query.
void Physics::ResetStatics() {
  queriesHitTriggers = true;
  matrix_ = CollisionMatrix();
  gravity_ = Vector3(0.0f, -9.81f, 0.0f);
  if (PhysicsService* service = PhysicsService::Current()) {
    service->world().SetCollisionMatrix(matrix_);
    service->world().SetGravity(gravity_);
  }
}

}  // namespace platform
