/*
 * Builds one terrain object per row of the style table and, through TerrainLook, applies a world's
 * colours when its terrain is switched on. The sky, fog and ambient light live in the global
 * RenderSettings::environment and the ground colour on the shared "Floor" object, so the terrain
 * enabled last decides the look. For that reason each terrain is built inactive, and
 * BuildWorldTerrains enables just the first.
 */
#include "content/Terrains.h"

#include "content/AimRig.h"
#include "content/LayoutProps.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"

namespace game::content {

using platform::GameObject;
using platform::Vector3;
using platform::Vector4;

// Overwrites the shared environment and restores nothing on disable; the next terrain's OnEnable
// replaces these values. Fog takes the horizon colour so that distant things fade into the sky. If
// there is no "Floor", or it has no renderer, only the environment changes.
void TerrainLook::OnEnable() {
  platform::Environment& e = platform::RenderSettings::environment;
  e.skyTop = skyTop;
  e.skyHorizon = skyHorizon;
  e.fogColor = skyHorizon;
  e.groundColor = Vector3(groundColor) * 0.9f;
  e.ambientSky = ambientSky;
  e.ambientGround = ambientGround;
  e.fogDensity = fogDensity;
  if (GameObject* floor = GameObject::Find("Floor"))
    if (auto* renderer = floor->GetComponent<platform::MeshRenderer>()) renderer->SetColorOverride(groundColor);
}

namespace {

// The row order is the world order: index 0 is world 1. The place of a name in scenery matters
// too, because slot 0 always lands behind the town and slots 1 and 2 at its sides.
struct WorldStyle {
  const char* name;
  Vector4 ground;
  Vector3 skyTop, skyHorizon, ambientSky, ambientGround;
  float fog;
  const char* scenery[3];  ///< prop builders scattered round the town
  Vector4 patch;           ///< colour of the flat patches (fields, sand, ice, water, tarmac, lawns)
};

// Each world reads at a glance: its ground, its sky and what stands round the town.
const WorldStyle kWorlds[6] = {
    {"TownTerrain", {0.47f, 0.66f, 0.36f, 1}, {0.24f, 0.52f, 0.90f}, {0.78f, 0.88f, 0.97f}, {0.42f, 0.47f, 0.58f},
     {0.30f, 0.27f, 0.24f}, 0.0025f, {"tree", "tree", "lamp"}, {0.38f, 0.58f, 0.3f, 1}},
    {"DesertTerrain", {0.86f, 0.72f, 0.45f, 1}, {0.35f, 0.6f, 0.92f}, {0.96f, 0.88f, 0.7f}, {0.55f, 0.5f, 0.45f},
     {0.45f, 0.35f, 0.22f}, 0.0030f, {"cactus", "cactus", "crate"}, {0.92f, 0.8f, 0.55f, 1}},
    {"SnowTerrain", {0.92f, 0.94f, 0.98f, 1}, {0.45f, 0.6f, 0.8f}, {0.88f, 0.92f, 0.97f}, {0.55f, 0.6f, 0.7f},
     {0.5f, 0.52f, 0.58f}, 0.0045f, {"pine", "pine", "pine"}, {0.78f, 0.86f, 0.95f, 1}},
    {"HarbourTerrain", {0.55f, 0.55f, 0.55f, 1}, {0.3f, 0.55f, 0.85f}, {0.8f, 0.88f, 0.95f}, {0.45f, 0.5f, 0.6f},
     {0.3f, 0.3f, 0.32f}, 0.0030f, {"crane", "boat", "crate"}, {0.15f, 0.35f, 0.6f, 1}},
    {"IndustrialTerrain", {0.45f, 0.42f, 0.38f, 1}, {0.55f, 0.55f, 0.5f}, {0.78f, 0.72f, 0.62f}, {0.45f, 0.43f, 0.4f},
     {0.3f, 0.27f, 0.24f}, 0.0050f, {"crane", "truck", "crate"}, {0.3f, 0.3f, 0.3f, 1}},
    {"NightTerrain", {0.16f, 0.22f, 0.18f, 1}, {0.02f, 0.03f, 0.1f}, {0.1f, 0.12f, 0.25f}, {0.16f, 0.18f, 0.3f},
     {0.08f, 0.08f, 0.1f}, 0.0035f, {"lamp", "lamp", "tree"}, {0.1f, 0.14f, 0.12f, 1}},
};

// Scenery stands round the town: behind it and to the sides, never on the layouts' ground.
Vector3 SceneryPlace(int i) {
  // Of the 36 props, every third goes behind the town and the other 24 split evenly between left
  // and right. In the harbour, i = 0 is a crane at the back, i = 1 a boat on the right and i = 2 a
  // crate on the left.
  const float side = (i % 2 == 0) ? -1.0f : 1.0f;
  if (i % 3 == 0) return {platform::Random::Range(-140.0f, 140.0f), kGroundHeight, platform::Random::Range(140.0f, 200.0f)};
  return {side * platform::Random::Range(85.0f, 140.0f), kGroundHeight, platform::Random::Range(10.0f, 180.0f)};
}

GameObject* Patch(GameObject& terrain, const Vector3& at, const Vector3& size, const Vector4& color) {
  GameObject* patch = GameObject::Create("Patch", terrain.transform());
  patch->transform()->SetPosition(at);
  patch->AddComponent<platform::MeshFilter>()->sharedMesh = platform::primitives::Box(size);
  auto* renderer = patch->AddComponent<platform::MeshRenderer>();
  renderer->SetSharedMaterial(platform::MakeMaterial("Patch", color));
  renderer->castShadows = false;
  return patch;
}

GameObject* BuildTerrain(const WorldStyle& style, int world) {
  GameObject* terrain = GameObject::Create(style.name);
  terrain->SetActive(false);  // no TerrainLook.OnEnable while it is being built
  auto* look = terrain->AddComponent<TerrainLook>();
  look->groundColor = style.ground;
  look->skyTop = style.skyTop;
  look->skyHorizon = style.skyHorizon;
  look->ambientSky = style.ambientSky;
  look->ambientGround = style.ambientGround;
  look->fogDensity = style.fog;
  // The same scatter every run for a world: its own seed, the game's stream left as it was.
  const platform::Random::State saved = platform::Random::GetState();
  // Seeds run from 1001 for the town to 1006 for the night world. Adding or removing a random draw
  // below shifts the places of the props that follow it.
  platform::Random::InitState(1000u + static_cast<std::uint32_t>(world));
  const auto builders = DefaultPropBuilders();
  for (int i = 0; i < 36; ++i) {
    const PropBuilder build = builders.at(style.scenery[i % 3]);
    GameObject* prop = build(SceneryPlace(i), platform::Random::Range(0.0f, 360.0f));
    // Passing true keeps the world position the prop was built at.
    prop->transform()->SetParent(terrain->transform(), true);
  }
  // Flat patches beside and behind the town: fields, sand, ice, the harbour's water, tarmac.
  const float y = kGroundHeight + 0.03f;
  Patch(*terrain, {-120.0f, y, 90.0f}, {60.0f, 0.05f, 160.0f}, style.patch);
  Patch(*terrain, {120.0f, y, 90.0f}, {60.0f, 0.05f, 160.0f}, style.patch);
  // Spans z 145 to 205, so it overlaps the side patches, which end at 170; all three share one
  // height and colour.
  Patch(*terrain, {0.0f, y, 175.0f}, {300.0f, 0.05f, 60.0f}, style.patch);
  platform::Random::SetState(saved);
  return terrain;
}

}  // namespace

std::vector<GameObject*> BuildWorldTerrains() {
  std::vector<GameObject*> terrains;
  for (int w = 0; w < 6; ++w) terrains.push_back(BuildTerrain(kWorlds[w], w + 1));
  // Enabling comes last, when the fields are filled in. The floor has to exist by now to get the
  // town's ground colour.
  terrains[0]->SetActive(true);
  return terrains;
}

}  // namespace game::content
