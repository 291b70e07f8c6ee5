/*
 * Assembles the tank template from boxes and a cylinder, together with the rocket and wreck
 * templates it needs in play. BuildTankTemplate is the entry point: on each call it builds the
 * other two afresh and hands them, with the caller's coin, to the tank's TankShootAtPlayer. The
 * living tank and the wreck share TankModel and the same collider box, but differ in colours, tag
 * and physics.
 */
#include "content/Tanks.h"

#include <string>

#include "content/PartMeshes.h"
#include "enemies/TankRocket.h"
#include "enemies/TankShootAtPlayer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "weapons/EffectLifetime.h"

namespace game::content {

using namespace platform;

namespace {

constexpr float kTankRocketSeconds = 4.0f;  // far past the launcher at 120 units a second

GameObject* Part(GameObject* parent, const char* name, std::shared_ptr<Mesh> mesh, const MaterialRef& material,
                 const Vector3& at) {
  GameObject* part = GameObject::Create(name, parent->transform());
  part->transform()->SetLocalPosition(at);
  part->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  part->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  return part;
}

// Hull, tracks, turret and gun, nose along +z; the gun's tip is where the muzzle goes.
void TankModel(GameObject* tank, const Vector4& body, const Vector4& tracks, const std::string& prefix) {
  // One paint material serves hull, turret and gun, so a change to it shows on all three. The
  // prefix keeps the tank's and the wreck's material names apart.
  const MaterialRef paint = MakeMaterial(prefix + "Paint", body);
  const MaterialRef rubber = MakeMaterial(prefix + "Tracks", tracks);
  Part(tank, "Hull", CombinedBoxes({{{0, 1.0f, 0}, {3.2f, 1.0f, 5.6f}}, {{0, 1.45f, 2.6f}, {3.0f, 0.3f, 0.6f}}}), paint, {0, 0, 0});
  Part(tank, "Tracks", CombinedBoxes({{{-1.75f, 0.55f, 0}, {0.8f, 1.1f, 6.0f}}, {{1.75f, 0.55f, 0}, {0.8f, 1.1f, 6.0f}}}), rubber,
       {0, 0, 0});
  // The hull box is centred at height 1.0 and is 1.0 tall, so its top is at 1.5, where the turret
  // sits. The gun is a child of the turret and turns with it.
  GameObject* turret = Part(tank, "Turret", CombinedBoxes({{{0, 0.4f, 0}, {2.2f, 0.8f, 2.6f}}}), paint, {0, 1.5f, -0.3f});
  GameObject* gun = Part(turret, "Gun", primitives::Cylinder(0.16f, 3.4f, 8), paint, {0, 0.45f, 1.2f});
  gun->transform()->SetLocalRotation(Euler({90.0f, 0.0f, 0.0f}));  // the cylinder's y along the nose
}

GameObject* TankRocketTemplate() {
  GameObject* rocket = GameObject::CreateTemplate("TankRocket");
  Part(rocket, "Body", CombinedBoxes({{{0, 0, 0}, {0.25f, 0.25f, 1.1f}}}), MakeMaterial("TankRocket", {0.3f, 0.32f, 0.25f, 1.0f}),
       {0, 0, 0});
  GameObject* glow = Part(rocket, "Exhaust", CombinedBoxes({{{0, 0, 0}, {0.2f, 0.2f, 0.2f}}}),
                          MakeMaterial("TankRocketGlow", {1.0f, 0.6f, 0.2f, 1.0f}), {0, 0, -0.6f});
  // The flag is set on the material, not the renderer; the glow has a material of its own, so the
  // body's is untouched.
  glow->GetComponent<MeshRenderer>()->sharedMaterials[0]->unlit = true;
  GameObject* trail = GameObject::Create("SmokeTrail", rocket->transform());
  trail->transform()->SetLocalPosition({0, 0, -0.7f});
  ParticleSettings smoke;
  smoke.looping = true;
  smoke.burstCount = 0;
  smoke.rateOverTime = 50.0f;
  // At 50 puffs a second living at most 0.9 seconds, about 45 are alive at once, so the cap of 70
  // does not thin the trail.
  smoke.maxParticles = 70;
  smoke.lifetime = {0.4f, 0.9f};
  smoke.speed = {0.2f, 0.6f};
  smoke.startSize = 0.4f;
  smoke.endSize = 1.6f;
  smoke.startColor = {0.8f, 0.8f, 0.8f, 0.6f};
  smoke.endColor = {0.6f, 0.6f, 0.6f, 0.0f};
  auto* particles = trail->AddComponent<ParticleSystem>();
  particles->settings = smoke;
  particles->seed = 41;
  rocket->AddComponent<TankRocket>();
  rocket->AddComponent<EffectLifetime>()->seconds = kTankRocketSeconds;
  return rocket;
}

GameObject* WreckTemplate() {
  GameObject* wreck = GameObject::CreateTemplate("TankWreck");
  wreck->SetTag("DeadTank");
  TankModel(wreck, {0.12f, 0.11f, 0.1f, 1.0f}, {0.06f, 0.06f, 0.06f, 1.0f}, "Wreck");
  auto* body = wreck->AddComponent<Rigidbody>();
  body->SetMass(400.0f);  // a later blast of 2 x power lifts it a little
  auto* box = wreck->AddComponent<BoxCollider>();
  box->SetCenter({0, 1.0f, 0});
  // The width comes from the tracks: centres 1.75 out plus half of 0.8 make 2.15 on each side, 4.3
  // in all. Keep this box equal to the one in BuildTankTemplate, so that the wreck fills the same
  // space as the tank it replaces.
  box->SetSize({4.3f, 2.0f, 6.0f});
  ParticleSettings smoke;
  smoke.looping = true;
  smoke.burstCount = 4;
  smoke.rateOverTime = 6.0f;
  smoke.maxParticles = 40;
  smoke.lifetime = {2.0f, 3.5f};
  smoke.speed = {1.0f, 2.0f};
  smoke.coneAngle = 20.0f;
  smoke.startSize = 1.2f;
  smoke.endSize = 4.0f;
  smoke.startColor = {0.15f, 0.14f, 0.13f, 0.7f};
  smoke.endColor = {0.4f, 0.4f, 0.4f, 0.0f};
  GameObject* plume = GameObject::Create("Smoke", wreck->transform());
  plume->transform()->SetLocalPosition({0, 2.2f, 0});
  auto* particles = plume->AddComponent<ParticleSystem>();
  particles->settings = smoke;
  particles->seed = 43;
  return wreck;
}

}  // namespace

GameObject* BuildTankTemplate(GameObject* coin) {
  GameObject* tank = GameObject::CreateTemplate("Tank");
  tank->SetTag("Tank");
  TankModel(tank, {0.42f, 0.47f, 0.3f, 1.0f}, {0.18f, 0.18f, 0.17f, 1.0f}, "Tank");
  // Kinematic, so forces do not push the living tank about; the wreck's body is not given this
  // flag.
  tank->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* box = tank->AddComponent<BoxCollider>();
  box->SetCenter({0, 1.0f, 0});
  box->SetSize({4.3f, 2.0f, 6.0f});
  GameObject* muzzle = GameObject::Create("Muzzle", tank->transform());
  // The height is the gun's axis: turret at 1.5 plus gun at 0.45. The muzzle hangs on the tank,
  // not on the gun, so moving the gun or turret means changing this too.
  muzzle->transform()->SetLocalPosition({0, 1.95f, 4.4f});
  muzzle->transform()->SetLocalRotation(Euler({-20.0f, 0.0f, 0.0f}));  // up at the launcher, 40 above and 100 away
  auto* shooter = tank->AddComponent<TankShootAtPlayer>();
  shooter->ShootFrom = muzzle;
  shooter->TankRocket = TankRocketTemplate();
  shooter->DeadTank = WreckTemplate();
  shooter->WinCoin = coin;
  return tank;
}

}  // namespace game::content
