/*
 * Gathers the tagged enemies, works out one middle point for each, then scores them one by one
 * against the best so far. The middles are computed before the scoring loop because the group
 * count compares each enemy with all the others. One ray per enemy decides visibility and also
 * supplies the aim point.
 */
#include "app/game/AutoplayTarget.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace game {

using platform::GameObject;
using platform::Vector3;

namespace {

const char* const kEnemyTag = "Enemy";

// Climbs from the hit transform through its parents, since the ray may strike a child's collider
// while the tag sits on an ancestor.
bool IsUnder(const platform::Transform* hit, const GameObject& enemy) {
  for (const platform::Transform* t = hit; t != nullptr; t = t->parent()) {
    if (t == enemy.transform()) return true;
  }
  return false;
}

// Where the ray from the eye toward `middle` first meets something; true when that is `enemy`.
bool SeenAt(const Vector3& eye, const Vector3& middle, const GameObject& enemy, std::uint32_t layers, Vector3& point) {
  const Vector3 toward = middle - eye;
  const float distance = glm::length(toward);
  if (distance <= 0.0f) return false;
  platform::RaycastHit hit;
  // The extra unit carries the ray past the middle, so a surface slightly behind it still counts.
  if (!platform::Physics::Raycast(eye, toward / distance, hit, distance + 1.0f, layers)) return false;
  if (!IsUnder(hit.transform, enemy)) return false;
  point = hit.point;
  return true;
}

}  // namespace

Vector3 MiddleOf(const GameObject& object) {
  if (const auto* collider = object.GetComponentInChildren<platform::Collider>()) return collider->bounds().center;
  return object.transform()->position();
}

AimTarget AutoplayTarget::Pick(const Vector3& eye, std::uint32_t layers, float groupRadius) {
  GameObject::FindGameObjectsWithTag(kEnemyTag, enemies_);
  candidates_.clear();
  for (GameObject* enemy : enemies_) candidates_.push_back({enemy, MiddleOf(*enemy)});
  AimTarget best;
  float bestDistance = 0.0f;
  for (const Candidate& c : candidates_) {
    AimTarget option;
    option.found = true;
    option.point = c.middle;
    // SeenAt writes the point only on success, so a hidden enemy keeps the middle set above.
    option.visible = SeenAt(eye, c.middle, *c.enemy, layers, option.point);
    for (const Candidate& other : candidates_) {
      if (glm::length(other.middle - c.middle) <= groupRadius) ++option.groupSize;
    }
    const float distance = glm::length(c.middle - eye);
    // Visibility outranks group size: a visible pair beats a hidden group of five. The strict
    // comparisons leave full ties with the earlier candidate.
    const bool better = !best.found || (option.visible && !best.visible) ||
                        (option.visible == best.visible &&
                         (option.groupSize > best.groupSize || (option.groupSize == best.groupSize && distance < bestDistance)));
    if (better) {
      best = option;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace game
