/*
 * Knocks a target over in two steps: the trigger callback only records the hit, and the next
 * Update tags and tips the object.
 */
#include "content/TargetKnockDown.h"

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "weapons/ClusterBomb.h"
#include "weapons/RocketToDestination.h"

namespace game::content {

namespace {
const char* const kDeadTag = "Dead";
}  // namespace

void TargetKnockDown::OnTriggerEnter(platform::Collider& other) {
  const platform::GameObject& hitter = *other.gameObject();
  if (hitter.GetComponentInParent<RocketToDestination>() != nullptr || hitter.GetComponentInParent<ClusterBomb>() != nullptr)
    Hit = true;
}

void TargetKnockDown::Update() {
  // The tag makes the fall happen once: Hit stays true, and without this check each frame would
  // turn the target another 90 degrees.
  if (!Hit || gameObject()->CompareTag(kDeadTag)) return;
  gameObject()->SetTag(kDeadTag);
  // Tipped over backwards about its foot, away from the launcher.
  platform::Transform& t = *transform();
  t.SetRotation(t.rotation() * platform::Euler({-90.0f, 0.0f, 0.0f}));
}

void TargetKnockDown::Visit(platform::Visitor& v) { v.Field("Hit", Hit); }

}  // namespace game::content
