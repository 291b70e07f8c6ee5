/*
 * Turns the stored progress into a scene: Start fills in the defaults, SpawnForWorld picks the
 * world's array and terrain, WorldSpawn picks the layout, and BakeNavMesh runs over the result.
 * WorldSpawn's return value decides whether the terrains are touched at all.
 */
#include "enemies/SpawnManager.h"

#include <string>

#include "flow/ProgressKeys.h"
#include "platform/nav/NavigationService.h"
#include "platform/store/Store.h"

namespace game {

using platform::GameObject;
using platform::Store;
namespace keys = ProgressKeys;

void SpawnManager::Start() {
  // The defaults must be written before SpawnForWorld reads the same keys, or a fresh store would
  // match no world.
  keys::FillDefault(keys::kWorld, 1);
  keys::FillDefault(keys::kSubStage, 1);
  if (!Testing) SpawnForWorld();
  // The early returns below leave only SpawnForWorld, so the bake is still reached, and it sees
  // the layout and the terrain just switched on.
  BakeNavMesh();
}

void SpawnManager::SpawnForWorld() {
  // The order is the world number less one, and kWorldCount must not exceed the entries here.
  // World 3 with sub-stage 2 spawns World3Level[1], then swaps terrain 0 for terrain 2.
  const Layouts* worlds[] = {&World1Level, &World2Level, &World3Level, &World4Level, &World5Level, &World6Level};
  const int world = Store::GetInt(keys::kWorld);
  for (int w = 1; w <= keys::kWorldCount; ++w) {
    if (world != w) continue;
    if (!WorldSpawn(*worlds[w - 1])) return;
    if (w >= 2) {
      if (WorldTerrains.empty() || !WorldTerrains[0]) return;
      WorldTerrains[0]->SetActive(false);
      if (WorldTerrains.size() < static_cast<size_t>(w) || !WorldTerrains[static_cast<size_t>(w - 1)]) return;
      WorldTerrains[static_cast<size_t>(w - 1)]->SetActive(true);
    }
  }
}

bool SpawnManager::WorldSpawn(const Layouts& layouts) {
  const int subStage = Store::GetInt(keys::kSubStage);
  for (int s = 1; s <= keys::kSubStagesPerWorld; ++s) {
    if (subStage != s) continue;
    if (layouts.size() < static_cast<size_t>(s)) return false;
    const GameObject* layout = layouts[static_cast<size_t>(s - 1)];
    if (layout == nullptr) return false;
    platform::Instantiate(*layout);
    return true;
  }
  return false;  // a sub-stage outside 1 to 7 spawns nothing and leaves the terrains alone
}

void SpawnManager::BakeNavMesh() {
  // A scene with nothing to walk on simply has no nav mesh; its agents stay where they stand.
  std::string error;
  platform::NavigationService::Get().BuildFromScene(error);
}

void SpawnManager::Visit(platform::Visitor& v) {
  v.Field("Testing", Testing);
  v.Field("World1Level", World1Level);
  v.Field("World2Level", World2Level);
  v.Field("World3Level", World3Level);
  v.Field("World4Level", World4Level);
  v.Field("World5Level", World5Level);
  v.Field("World6Level", World6Level);
  v.Field("WorldTerrains", WorldTerrains);
}

}  // namespace game
