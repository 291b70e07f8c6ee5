/*
 * Places the aim marker where the camera's tilted view ray lands, then compares the enemy
 * colliders around it with the number of tagged enemies and passes the outcome on through the
 * static LastMen, which a starting rocket reads.
 */
#include "weapons/RaycastAndMoveSphere.h"

#include <cstdint>

#include "flow/GameManager.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace game {

using platform::GameObject;
using platform::Physics;
using platform::Vector3;

namespace {

const char* const kEnemyTag = "Enemy";

}  // namespace

void RaycastAndMoveSphere::Update() {
  GameObject* camera = GameObject::FindWithTag("MainCamera");
  if (camera == nullptr) return;
  const platform::Transform& view = *camera->transform();
  const Vector3 direction = platform::Euler({verticalRotation, 0.0f, 0.0f}) * view.forward();
  platform::RaycastHit hit;
  Vector3 center(0.0f);
  if (Physics::Raycast(view.position(), direction, hit, Physics::kInfinity, static_cast<std::uint32_t>(raycastLayers))) {
    GameObject* marker = sphereToMove.Get();
    if (marker == nullptr) return;
    marker->transform()->SetPosition(hit.point);
    center = hit.point;
  }
  Physics::OverlapSphereNonAlloc(center, radius, found_);
  const int enemies = GameObject::CountGameObjectsWithTag(kEnemyTag);
  count = 0;
  for (platform::Collider* collider : found_) {
    if (collider->CompareTag(kEnemyTag)) ++count;
    // Tested after each collider rather than once after the loop, so a count that runs past the
    // total still sets the flag: with 2 enemies and 3 tagged colliders it is met at the second.
    if (count == enemies) GameManager::LastMen = true;
  }
}

void RaycastAndMoveSphere::Visit(platform::Visitor& v) {
  v.Field("raycastLayers", raycastLayers);
  v.Field("sphereToMove", sphereToMove);
  v.Field("verticalRotation", verticalRotation);
  v.Field("radius", radius);
  v.Field("count", count);
}

}  // namespace game
