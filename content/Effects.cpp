/*
 * Builds the game's short-lived effects from particle bursts, sounds and simple meshes: the coin
 * pop, the floor crack and the blast. A blast takes two calls: BuildBlastLook makes the visible
 * and audible part as an inactive child of its parent, then AddBlast puts the force and the sparks
 * on that object. The coin and the blast look carry an EffectLifetime, while the crack relies on
 * DecalFade.
 */
#include "content/Effects.h"

#include <memory>

#include "content/LowPolyMeshes.h"
#include "destruction/DecalFade.h"
#include "destruction/ExplosionForce.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/render/GroundDecal.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "weapons/EffectLifetime.h"

namespace game::content {

using namespace platform;

namespace {

// Shared by the clip and the coin's EffectLifetime, so the coin has just shrunk to nothing when
// its time is up.
constexpr float kCoinSeconds = 1.1f;

ParticleSystem* Particles(GameObject* object, const ParticleSettings& settings, std::uint32_t seed) {
  auto* particles = object->AddComponent<ParticleSystem>();
  particles->settings = settings;
  particles->seed = seed;
  return particles;
}

AnimatorControllerRef CoinController() {
  // Built on the first call and shared by every coin afterwards, so a change to it at run time
  // would reach them all.
  static const AnimatorControllerRef controller = [] {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "CoinPop";
    clip->length = kCoinSeconds;
    // Up fast, then hover while it spins: a quarter turn every 0.1 s.
    clip->AddTrack("Coin", AnimatedProperty::LocalPosition)
        .Key(0.0f, Vector3(0.0f, 0.5f, 0.0f))
        .Key(0.3f, Vector3(0.0f, 3.2f, 0.0f))
        .Key(kCoinSeconds, Vector3(0.0f, 3.8f, 0.0f));
    AnimationTrack& spin = clip->AddTrack("Coin", AnimatedProperty::LocalRotation);
    // Twelve keys, the last at 11 * 0.1 = 1.1 s, which is kCoinSeconds; a longer clip needs more
    // of them to keep spinning. Steps of 90 degrees stay well under a half turn, beyond which
    // blending between two rotations would take the shorter way round.
    for (int i = 0; i <= 11; ++i) spin.KeyEuler(0.1f * static_cast<float>(i), {90.0f, 90.0f * static_cast<float>(i), 0.0f});
    // Full size from 0.2 s to 0.9 s, then down to zero in the last 0.2 s, so the coin doesn't
    // vanish abruptly.
    clip->AddTrack("Coin", AnimatedProperty::LocalScale)
        .Key(0.0f, Vector3(0.3f))
        .Key(0.2f, Vector3(1.0f))
        .Key(0.9f, Vector3(1.0f))
        .Key(kCoinSeconds, Vector3(0.0f));
    auto c = std::make_shared<AnimatorController>();
    c->name = "Coin";
    c->AddState("Pop", clip, /*loop=*/false);
    return AnimatorControllerRef(c);
  }();
  return controller;
}

}  // namespace

GameObject* BuildCoinTemplate() {
  GameObject* effect = GameObject::CreateTemplate("WinCoin");
  // The name must match the one in CoinController's tracks, which move this child and leave the
  // effect's root where it was placed.
  GameObject* coin = GameObject::Create("Coin", effect->transform());
  coin->AddComponent<MeshFilter>()->sharedMesh = primitives::Cylinder(0.6f, 0.12f, 14);
  MaterialRef gold = MakeMaterial("Coin", {1.0f, 0.8f, 0.2f, 1.0f});
  gold->unlit = true;  // it reads as a coin in the shade of a wall too
  coin->AddComponent<MeshRenderer>()->SetSharedMaterial(gold);
  effect->AddComponent<Animator>()->controller = CoinController();
  ParticleSettings glitter;
  glitter.burstCount = 14;
  glitter.maxParticles = 14;
  glitter.duration = 0.1f;
  glitter.lifetime = {0.3f, 0.7f};
  glitter.speed = {1.5f, 4.0f};
  glitter.coneAngle = 60.0f;
  glitter.gravity = 0.6f;
  glitter.startSize = 0.35f;
  glitter.endSize = 0.1f;
  glitter.startColor = {1.0f, 0.9f, 0.4f, 1.0f};
  glitter.endColor = {1.0f, 0.7f, 0.1f, 0.0f};
  glitter.blend = ParticleBlend::Additive;
  // The glitter sits on the root, not on the coin, so the coin's spin and shrinking don't carry
  // over to it.
  Particles(effect, glitter, 71);
  auto* sound = effect->AddComponent<AudioSource>();
  sound->clip = clips::Coin();
  sound->volume = 0.6f;
  sound->playOnAwake = true;
  effect->AddComponent<EffectLifetime>()->seconds = kCoinSeconds;
  return effect;
}

GameObject* BuildFloorCrackTemplate(float size) {
  GameObject* crack = GameObject::CreateTemplate("FloorCrack");
  auto* decal = crack->AddComponent<GroundDecal>();
  decal->size = size;
  // The size doubles as the seed: templates of different sizes get different seeds, those of equal
  // size the same one.
  decal->seed = size;
  auto* fade = crack->AddComponent<DecalFade>();
  fade->holdSeconds = 8.0f;  // long enough to read where the last shots went
  fade->fadeSeconds = 3.0f;
  return crack;
}

void AddBlast(GameObject* effect, GameObject* crack, float scale, bool isTNT, float radius) {
  // On a second call the first call's crack, radius and isTNT stay, and no second set of sparks is
  // added.
  if (effect->GetComponent<ExplosionForce>() != nullptr) return;  // an effect sets off one blast
  auto* blast = effect->AddComponent<ExplosionForce>();
  blast->FloorCrackFx = crack;
  blast->isTNT = isTNT;
  blast->radius = radius;
  ParticleSettings sparks;
  // The burst grows with the scale but the cap below does not: a scale of 0.8 gives 32 sparks of
  // 50, and one above 1.25 would ask for more than the cap.
  sparks.burstCount = static_cast<int>(40 * scale);
  sparks.maxParticles = 50;
  sparks.duration = 0.1f;
  sparks.lifetime = {0.4f, 1.1f};
  sparks.speed = {8.0f * scale, 22.0f * scale};
  sparks.coneAngle = 80.0f;  // up and out, as debris flies from a hit
  sparks.gravity = 1.0f;
  sparks.drag = 0.8f;
  sparks.startSize = 0.35f * scale;
  sparks.endSize = 0.12f * scale;
  sparks.startColor = {1.0f, 0.85f, 0.45f, 1.0f};
  sparks.endColor = {1.0f, 0.35f, 0.05f, 0.0f};
  sparks.blend = ParticleBlend::Additive;
  sparks.shape = ParticleShape::Square;
  Particles(GameObject::Create("Sparks", effect->transform()), sparks, 900);
}

GameObject* BuildBlastLook(GameObject* parent, const char* name, float scale, std::uint32_t seed) {
  GameObject* effect = GameObject::Create(name, parent->transform());
  ParticleSettings fire;
  fire.burstCount = static_cast<int>(40 * scale);
  fire.maxParticles = 60;
  fire.duration = 0.1f;
  fire.lifetime = {0.35f, 0.8f};
  fire.speed = {4.0f * scale, 11.0f * scale};
  fire.drag = 3.0f;
  fire.startSize = 2.0f * scale;
  fire.endSize = 4.2f * scale;
  fire.startColor = {1.0f, 0.55f, 0.12f, 1.0f};
  fire.endColor = {0.4f, 0.1f, 0.02f, 0.0f};
  fire.blend = ParticleBlend::Additive;
  Particles(effect, fire, seed);
  ParticleSettings flash;
  // Two large sprites that stand still and are gone within 0.18 s, before the fire has burnt out.
  flash.burstCount = 2;
  flash.maxParticles = 2;
  flash.duration = 0.05f;
  flash.lifetime = {0.12f, 0.18f};
  flash.speed = {0.0f, 0.0f};
  flash.startSize = 8.0f * scale;
  flash.endSize = 12.0f * scale;
  flash.startColor = {1.0f, 0.95f, 0.7f, 1.0f};
  flash.endColor = {1.0f, 0.95f, 0.7f, 0.0f};
  flash.blend = ParticleBlend::Additive;
  // The three layers take consecutive seeds, so a barrel's 300 also uses 301 and 302; keep
  // callers' seeds at least three apart if they are not to overlap.
  Particles(GameObject::Create("Flash", effect->transform()), flash, seed + 1);
  // The blend stays at its default here, unlike the other layers: additive drawing can only
  // brighten, so dark smoke would hardly show.
  ParticleSettings smoke;
  smoke.burstCount = static_cast<int>(20 * scale);
  smoke.maxParticles = 30;
  smoke.duration = 0.1f;
  smoke.lifetime = {1.4f, 2.6f};
  smoke.speed = {1.0f * scale, 4.0f * scale};
  smoke.coneAngle = 70.0f;
  smoke.drag = 1.5f;
  smoke.startSize = 2.4f * scale;
  smoke.endSize = 6.5f * scale;
  smoke.startColor = {0.3f, 0.28f, 0.26f, 0.85f};
  smoke.endColor = {0.5f, 0.5f, 0.5f, 0.0f};
  Particles(GameObject::Create("Smoke", effect->transform()), smoke, seed + 2);
  auto* sound = effect->AddComponent<AudioSource>();
  sound->clip = clips::Explosion();
  sound->volume = 0.8f;
  sound->playOnAwake = true;
  // Must outlast the slowest smoke, which can live until about 0.1 + 2.6 = 2.7 s.
  effect->AddComponent<EffectLifetime>()->seconds = 3.0f;
  // The look is returned inactive, so that its bursts and sound go off when the object is
  // activated, not when it is built.
  effect->SetActive(false);
  return effect;
}

}  // namespace game::content
