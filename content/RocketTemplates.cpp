#include "content/RocketTemplates.h"

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "content/LowPolyMeshes.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "weapons/ClusterBomb.h"
#include "weapons/EffectLifetime.h"
#include "weapons/RocketToDestination.h"
#include "weapons/TrailCleanup.h"

namespace game::content {

using namespace platform;

namespace {

// One look per impact effect, in the order of the rocket's ExplosionFx (chosen by the skin).
struct BlastLook {
  const char* name;
  Vector4 fire;
  Vector4 flash;
};
const BlastLook kBlastLooks[RocketToDestination::kEffectCount] = {
    {"Explosion", {1.0f, 0.5f, 0.08f, 1.0f}, {1.0f, 0.95f, 0.7f, 1.0f}},        // skins 1-4 and 6
    {"PlasmaExplosion", {0.35f, 0.6f, 1.0f, 1.0f}, {0.8f, 0.9f, 1.0f, 1.0f}},   // skin 5
    {"ToxicExplosion", {0.45f, 1.0f, 0.3f, 1.0f}, {0.9f, 1.0f, 0.7f, 1.0f}},    // skin 7
    {"GoldExplosion", {1.0f, 0.85f, 0.2f, 1.0f}, {1.0f, 1.0f, 0.85f, 1.0f}},    // skins 8 and up
};

constexpr float kEffectSeconds = 3.0f;  // the smoke's longest life, then the effect is gone
constexpr int kBomblets = 8;
constexpr float kBombletSpeed = 10.0f;  // with mass 1 and 45 degrees down: a ring ~22 units across
constexpr float kBombletPitch = 45.0f;

GameObject* Part(std::string_view name, std::shared_ptr<Mesh> mesh, const Vector4& color, const Vector3& at,
                 GameObject* parent, bool unlit = false) {
  GameObject* object = GameObject::Create(name, parent->transform());
  object->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  MaterialRef material = MakeMaterial(std::string(name), color);
  material->unlit = unlit;
  object->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
  object->transform()->SetLocalPosition(at);
  return object;
}

ParticleSystem* Particles(GameObject* object, const ParticleSettings& settings, std::uint32_t seed) {
  auto* particles = object->AddComponent<ParticleSystem>();
  particles->settings = settings;
  particles->seed = seed;
  return particles;
}

// A grey trail puffed out behind a projectile while it flies; left behind, it fades out.
GameObject* SmokeTrail(GameObject* parent, const Vector3& at, float scale) {
  GameObject* trail = GameObject::Create("SmokeTrail", parent->transform());
  trail->transform()->SetLocalPosition(at);
  ParticleSettings smoke;
  smoke.looping = true;
  smoke.duration = 1.0f;
  smoke.burstCount = 0;
  smoke.rateOverTime = 60.0f;
  smoke.maxParticles = 60;
  // Short-lived, small puffs: the first ones are puffed out right in front of the lens.
  smoke.lifetime = {0.35f, 0.75f};
  smoke.speed = {0.2f, 0.6f};
  smoke.startSize = 0.3f * scale;
  smoke.endSize = 1.3f * scale;
  smoke.startColor = {0.85f, 0.85f, 0.85f, 0.7f};
  smoke.endColor = {0.6f, 0.6f, 0.6f, 0.0f};
  Particles(trail, smoke, 11);
  trail->AddComponent<TrailCleanup>();
  return trail;
}

// An impact effect: a flash, a ball of fire and a column of smoke where it is activated, and
// the explosion sound. The emitters sit a little above the contact point, so the ground does not
// cut the burst in half.
GameObject* ImpactEffect(GameObject* parent, const BlastLook& look, float scale, std::uint32_t seed) {
  GameObject* effect = GameObject::Create(look.name, parent->transform());
  auto emitter = [&](const char* name, float height) {
    GameObject* child = GameObject::Create(name, effect->transform());
    child->transform()->SetLocalPosition({0.0f, height * scale, 0.0f});
    return child;
  };
  ParticleSettings flash;
  flash.burstCount = 2;
  flash.maxParticles = 2;
  flash.duration = 0.05f;
  flash.lifetime = {0.1f, 0.16f};
  flash.speed = {0.0f, 0.0f};
  flash.startSize = 10.0f * scale;
  flash.endSize = 16.0f * scale;
  flash.startColor = look.flash;
  flash.endColor = {look.flash.r, look.flash.g, look.flash.b, 0.0f};
  flash.blend = ParticleBlend::Additive;
  Particles(emitter("Flash", 2.5f), flash, seed);

  ParticleSettings fire;
  fire.burstCount = static_cast<int>(50 * scale);
  fire.maxParticles = 60;
  fire.duration = 0.1f;
  fire.lifetime = {0.4f, 0.9f};
  fire.speed = {5.0f * scale, 15.0f * scale};
  fire.drag = 3.5f;
  fire.startSize = 3.0f * scale;
  fire.endSize = 6.5f * scale;
  fire.startColor = look.fire;
  fire.endColor = {look.fire.r * 0.5f, look.fire.g * 0.15f, look.fire.b * 0.1f, 0.0f};
  Particles(emitter("Fire", 1.5f), fire, seed + 1);

  ParticleSettings smoke;
  smoke.burstCount = static_cast<int>(24 * scale);
  smoke.maxParticles = 30;
  smoke.duration = 0.1f;
  smoke.lifetime = {1.5f, 2.8f};
  smoke.speed = {1.5f * scale, 5.0f * scale};
  smoke.coneAngle = 60.0f;  // mostly up
  smoke.drag = 1.2f;
  smoke.startSize = 3.5f * scale;
  smoke.endSize = 9.0f * scale;
  smoke.startColor = {0.3f, 0.28f, 0.26f, 0.85f};
  smoke.endColor = {0.5f, 0.5f, 0.5f, 0.0f};
  Particles(emitter("Smoke", 2.0f), smoke, seed + 2);

  auto* sound = effect->AddComponent<AudioSource>();
  // One generated sound for every effect of the run: it takes a moment to make and is never changed.
  static const AudioClipRef explosion = clips::Explosion();
  sound->clip = explosion;
  sound->volume = scale >= 1.0f ? 0.9f : 0.5f;
  sound->playOnAwake = true;
  effect->AddComponent<EffectLifetime>()->seconds = kEffectSeconds;
  effect->SetActive(false);
  return effect;
}

// The rocket's look, nose along +z: a white body, a red nose and red fins, a glowing exhaust.
void RocketModel(GameObject* rocket, float scale) {
  GameObject* model = GameObject::Create("Model", rocket->transform());
  model->transform()->SetLocalScale(Vector3(scale));
  const Vector4 white{0.95f, 0.95f, 0.92f, 1.0f}, red{0.85f, 0.2f, 0.15f, 1.0f};
  Part("Body", primitives::Cylinder(0.2f, 1.4f, 10), white, {0.0f, 0.0f, -0.7f}, model)
      ->transform()->SetLocalRotation(Euler({90.0f, 0.0f, 0.0f}));
  Part("Nose", primitives::Pyramid({0.4f, 0.45f, 0.4f}), red, {0.0f, 0.0f, 0.7f}, model)
      ->transform()->SetLocalRotation(Euler({90.0f, 0.0f, 0.0f}));
  Part("FinH", primitives::Box({0.9f, 0.05f, 0.35f}), red, {0.0f, 0.0f, -0.55f}, model);
  Part("FinV", primitives::Box({0.05f, 0.9f, 0.35f}), red, {0.0f, 0.0f, -0.55f}, model);
  Part("Exhaust", LowPolySphere(0.16f, 8, 4), {1.0f, 0.7f, 0.2f, 1.0f}, {0.0f, 0.0f, -0.75f}, model, true);
}

// A trigger along the rocket, long enough that a step of a fast rocket does not jump a thin wall.
void RocketBody(GameObject* rocket, float scale) {
  rocket->SetLayer(kProjectileLayer);
  auto* body = rocket->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* trigger = rocket->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetSize(Vector3(0.6f, 0.6f, 2.4f) * scale);
  trigger->SetCenter({0.0f, 0.0f, -0.2f * scale});
}

GameObject* FollowCamera(GameObject* rocket) {
  GameObject* follow = GameObject::Create("FollowCam", rocket->transform());
  follow->transform()->SetLocalPosition({0.0f, 2.2f, -8.0f});
  follow->transform()->SetLocalRotation(Euler({12.0f, 0.0f, 0.0f}));
  auto* camera = follow->AddComponent<Camera>();
  camera->fieldOfView = 65.0f;
  camera->depth = 1.0f;  // above the main camera: it takes the view while the rocket flies
  follow->SetActive(false);
  return follow;
}

RocketToDestination* BuildRocket(GameObject* rocket, float scale, std::uint32_t seed) {
  RocketModel(rocket, scale);
  RocketBody(rocket, scale);
  SmokeTrail(rocket, {0.0f, 0.0f, -1.0f * scale}, scale);
  auto* flight = rocket->AddComponent<RocketToDestination>();
  for (int i = 0; i < RocketToDestination::kEffectCount; ++i)
    flight->ExplosionFx.emplace_back(ImpactEffect(rocket, kBlastLooks[i], scale, seed + 10 * static_cast<std::uint32_t>(i)));
  return flight;
}

GameObject* BuildBomblet(GameObject* cluster, int index) {
  GameObject* bomblet = GameObject::Create("Bomblet", cluster->transform());
  const float around = 360.0f * static_cast<float>(index) / kBomblets;
  bomblet->transform()->SetLocalRotation(Euler({kBombletPitch, around, 0.0f}));
  bomblet->transform()->SetLocalPosition(bomblet->transform()->localRotation() * Vector3(0.0f, 0.0f, 0.6f));
  bomblet->SetLayer(kProjectileLayer);
  Part("Shell", LowPolySphere(0.25f, 8, 4), {0.2f, 0.2f, 0.22f, 1.0f}, Vector3(0.0f), bomblet);
  auto* body = bomblet->AddComponent<Rigidbody>();
  body->SetMass(1.0f);
  auto* trigger = bomblet->AddComponent<SphereCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetRadius(0.5f);
  auto* bomb = bomblet->AddComponent<ClusterBomb>();
  bomb->Speed = kBombletSpeed;
  bomb->SmokeTrail = SmokeTrail(bomblet, Vector3(0.0f), 0.5f);
  bomb->ExplodeFX = ImpactEffect(bomblet, kBlastLooks[0], 0.6f, 500 + static_cast<std::uint32_t>(index));
  return bomblet;
}

}  // namespace

RocketTemplates BuildRocketTemplates() {
  RocketTemplates templates;
  templates.cluster = GameObject::CreateTemplate("ClusterBomb");
  templates.cluster->AddComponent<EffectLifetime>()->seconds = 2.0f;  // the group is empty once its bomblets left
  for (int i = 0; i < kBomblets; ++i) BuildBomblet(templates.cluster, i);

  templates.splitRocket = GameObject::CreateTemplate("SplitRocket");
  RocketToDestination* split = BuildRocket(templates.splitRocket, 0.8f, 200);
  split->CanBeSplit = false;
  split->ClusterBomb = templates.cluster;

  templates.rocket = GameObject::CreateTemplate("Rocket");
  RocketToDestination* rocket = BuildRocket(templates.rocket, 1.0f, 100);
  rocket->FollowCam = FollowCamera(templates.rocket);
  rocket->RocketSpawn = templates.splitRocket;
  rocket->ClusterBomb = templates.cluster;
  for (const auto& [name, side] : {std::pair{"ExtraR", 1.2f}, std::pair{"ExtraL", -1.2f}}) {
    GameObject* point = GameObject::Create(name, templates.rocket->transform());
    point->transform()->SetLocalPosition({side, 0.0f, 0.0f});
    (side > 0.0f ? rocket->ExtraR : rocket->ExtraL) = point;
  }
  return templates;
}

}  // namespace game::content
