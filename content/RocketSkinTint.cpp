/*
 * Looks up the equipped skin on each enable and writes its colours into particle systems found by
 * child path.
 */
#include "content/RocketSkinTint.h"

#include "economy/RocketSkins.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "weapons/RocketToDestination.h"

namespace game::content {

namespace {

// A null root, an unmatched path and an object without particles all give null, so the callers
// simply skip that tint.
platform::ParticleSystem* ParticlesAt(platform::GameObject* root, const char* path) {
  platform::Transform* found = root != nullptr ? root->transform()->Find(path) : nullptr;
  return found != nullptr ? found->gameObject()->GetComponent<platform::ParticleSystem>() : nullptr;
}

}  // namespace

void RocketSkinTint::OnEnable() {
  const RocketSkinLook& look = EquippedRocketSkin();
  // Only the start colour changes; the end colour, and so the fade, stays as built.
  if (platform::ParticleSystem* trail = ParticlesAt(gameObject(), "SmokeTrail")) trail->settings.startColor = look.trailColor;
  auto* rocket = GetComponent<RocketToDestination>();
  if (rocket == nullptr) return;
  for (const platform::Ref<platform::GameObject>& effect : rocket->ExplosionFx)
    if (platform::ParticleSystem* fire = ParticlesAt(effect.Get(), "Fire")) fire->settings.startColor = look.blastColor;
}

}  // namespace game::content
