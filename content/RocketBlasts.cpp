/*
 * Hands the impact effects of the rocket templates to AddBlast, scaled to the projectile: 1.0 for
 * the rocket, 0.8 for the split rocket, 0.6 for a bomblet. It changes the templates themselves, so
 * it has to run after they are built.
 */
#include "content/RocketBlasts.h"

#include "content/Effects.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/ClusterBomb.h"
#include "weapons/RocketToDestination.h"

namespace game::content {

using platform::GameObject;

namespace {

void AddToEffects(GameObject* rocket, GameObject* crack, float scale) {
  if (rocket == nullptr) return;
  auto* flight = rocket->GetComponent<RocketToDestination>();
  if (flight == nullptr) return;
  for (const auto& effect : flight->ExplosionFx)
    if (effect) AddBlast(effect.Get(), crack, scale);
}

}  // namespace

void AddRocketBlasts(const RocketTemplates& templates, GameObject* crack) {
  AddToEffects(templates.rocket, crack, 1.0f);
  AddToEffects(templates.splitRocket, crack, 0.8f);
  // Without a cluster only the two rockets get their blasts; children that carry no ClusterBomb
  // are passed over.
  if (templates.cluster == nullptr) return;
  for (platform::Transform* child : templates.cluster->transform()->children()) {
    auto* bomb = child->gameObject()->GetComponent<ClusterBomb>();
    if (bomb == nullptr) continue;
    if (bomb->ExplodeFX) AddBlast(bomb->ExplodeFX.Get(), crack, 0.6f);
    if (auto* body = child->gameObject()->GetComponent<platform::Rigidbody>()) body->SetContinuousCollision(true);
  }
}

}  // namespace game::content
