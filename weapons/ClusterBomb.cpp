/*
 * Throws a bomblet when it starts and turns its first contact with a reacting surface into an
 * explosion, a shot report and its own destruction.
 */
#include "weapons/ClusterBomb.h"

#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/ReactingTags.h"
#include "weapons/ShotEvents.h"

namespace game {

using platform::GameObject;

void ClusterBomb::Start() {
  transform()->SetParent(nullptr, true);
  auto* body = GetComponent<platform::Rigidbody>();
  if (body == nullptr) return;
  body->AddForce(transform()->forward() * Speed, platform::ForceMode::Impulse);
}

void ClusterBomb::OnTriggerEnter(platform::Collider& other) {
  if (!ReactsTo(other.tag())) return;
  // Several colliders can enter before a requested destruction takes effect, so this check keeps
  // later contacts out of the report.
  if (!gameObject()->IsDestroyRequested()) ShotEvents::Report(ShotEventKind::Impact, other.tag() + " (bomblet)");
  GameObject* effect = ExplodeFX.Get();
  if (effect == nullptr) return;
  effect->transform()->SetParent(nullptr, true);
  effect->transform()->SetRotation(platform::Euler({0.0f, 0.0f, 0.0f}));
  effect->SetActive(true);
  GameObject* trail = SmokeTrail.Get();
  if (trail == nullptr) return;
  // Children are destroyed with their parent, so the trail, like the effect above, has to be
  // detached first.
  trail->transform()->SetParent(nullptr, true);
  platform::Destroy(gameObject());
}

void ClusterBomb::Visit(platform::Visitor& v) {
  v.Field("ExplodeFX", ExplodeFX);
  v.Field("SmokeTrail", SmokeTrail);
  v.Field("Speed", Speed);
}

}  // namespace game
