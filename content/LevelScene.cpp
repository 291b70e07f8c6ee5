#include "content/LevelScene.h"

#include <filesystem>
#include <map>
#include <memory>

#include "content/AimRig.h"
#include "content/Barrels.h"
#include "content/Effects.h"
#include "content/LayoutBuilders.h"
#include "content/LayoutFile.h"
#include "content/LevelLayout.h"
#include "content/LowPolyMeshes.h"
#include "content/RocketBlasts.h"
#include "content/Scenes.h"
#include "content/Soldiers.h"
#include "content/Tanks.h"
#include "content/Terrains.h"
#include "enemies/RockSpawner.h"
#include "enemies/SpawnManager.h"
#include "flow/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/nav/NavigationService.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "weapons/RocketToDestination.h"
#include "weapons/ShootController.h"

namespace game::content {

using platform::GameObject;

namespace {

// The rockets' impact effects get their blasts (with the floor crack they leave).
void ArmRockets(GameObject* crack) {
  GameObject* rig = GameObject::Find("AimRig");
  auto* fire = rig != nullptr ? rig->GetComponent<ShootController>() : nullptr;
  if (fire == nullptr || !fire->RocketPrefab) return;
  auto* flight = fire->RocketPrefab->GetComponent<RocketToDestination>();
  RocketTemplates templates;
  templates.rocket = fire->RocketPrefab.Get();
  templates.splitRocket = flight != nullptr ? flight->RocketSpawn.Get() : nullptr;
  templates.cluster = flight != nullptr ? flight->ClusterBomb.Get() : nullptr;
  AddRocketBlasts(templates, crack);
}

// A grey boulder: centred at the scatter height 115.4, 1.6 below the ground, its top shows about
// 1.1 above it. Only its two top bands reach above the ground; the rest of the sphere is left out
// (it is scenery: nothing moves it).
GameObject* BuildRockTemplate() {
  constexpr float kVerticalScale = 0.9f;
  constexpr float kSunk = kGroundHeight - RockSpawner::kRockHeight;
  GameObject* rock = GameObject::CreateTemplate("Rock");
  rock->AddComponent<platform::MeshFilter>()->sharedMesh = LowPolySphere(3.0f, 7, 5, kSunk / kVerticalScale);
  auto* renderer = rock->AddComponent<platform::MeshRenderer>();
  renderer->SetSharedMaterial(platform::MakeMaterial("Rock", {0.52f, 0.5f, 0.47f, 1.0f}));
  rock->transform()->SetLocalScale({1.3f, kVerticalScale, 1.0f});
  return rock;
}

// Layouts read once per run and again only when their file changes: every level load builds the
// scene, and 42 parses per load would cost more than the stage's own town.
struct CachedLayout {
  std::filesystem::file_time_type written{};
  std::uintmax_t size = 0;
  std::shared_ptr<const LayoutData> layout;
  std::vector<std::string> problems;
};

const CachedLayout& LoadCached(const std::string& path) {
  static std::map<std::string, CachedLayout> cache;
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(path, ec);
  const auto size = ec ? 0 : std::filesystem::file_size(path, ec);
  CachedLayout& entry = cache[path];
  if (!ec && entry.layout != nullptr && entry.written == written && entry.size == size) return entry;
  entry = {};
  entry.written = written;
  entry.size = size;
  if (auto layout = LoadLayoutFile(path, entry.problems)) entry.layout = std::make_shared<const LayoutData>(std::move(*layout));
  return entry;
}

}  // namespace

void BuildLevels(const std::string& levelsDirectory) {
  const std::string folder = levelsDirectory.empty() ? FindLevelsDirectory() : levelsDirectory;
  GameObject* coin = BuildCoinTemplate();
  ArmRockets(BuildFloorCrackTemplate(7.0f));
  LayoutParts parts;
  parts.soldier = BuildSoldierTemplate(coin);
  parts.barrel = BuildBarrelTemplate(BuildFloorCrackTemplate(4.0f));
  parts.tank = BuildTankTemplate(coin);
  parts.rock = BuildRockTemplate();

  // The nav mesh covers the layouts' ground and a margin, not the whole ground plane.
  platform::NavMeshBuildSettings& nav = platform::NavigationService::Get().bakeSettings;
  nav.limitArea = true;
  nav.areaMin = {kLayoutArea.minX - 5.0f, kGroundHeight - 5.0f, kLayoutArea.minZ - 5.0f};
  nav.areaMax = {kLayoutArea.maxX + 5.0f, kGroundHeight + 30.0f, kLayoutArea.maxZ + 5.0f};

  auto* spawner = GameObject::Create("SpawnManager")->AddComponent<SpawnManager>();
  SpawnManager::Layouts* worlds[] = {&spawner->World1Level, &spawner->World2Level, &spawner->World3Level,
                                     &spawner->World4Level, &spawner->World5Level, &spawner->World6Level};
  for (int w = 1; w <= ProgressKeys::kWorldCount; ++w) {
    for (int s = 1; s <= ProgressKeys::kSubStagesPerWorld; ++s) {
      const std::string file = LayoutFileName(w, s);
      const CachedLayout& cached = LoadCached((std::filesystem::path(folder) / file).string());
      for (const std::string& problem : cached.problems) platform::Log::Error(problem);
      if (cached.layout == nullptr) {
        worlds[w - 1]->push_back(nullptr);
        continue;
      }
      GameObject* stage = GameObject::CreateTemplate("World" + std::to_string(w) + "Stage" + std::to_string(s));
      auto* layout = stage->AddComponent<LevelLayout>();
      layout->layoutFile = file;
      layout->layout = cached.layout;
      layout->soldierTemplate = parts.soldier;
      layout->barrelTemplate = parts.barrel;
      layout->tankTemplate = parts.tank;
      layout->rockTemplate = parts.rock;
      worlds[w - 1]->push_back(stage);
    }
  }
  for (GameObject* terrain : BuildWorldTerrains()) spawner->WorldTerrains.push_back(terrain);
}

void BuildGameSceneWithLevels() {
  BuildGameScene();
  BuildLevels();
}

}  // namespace game::content
