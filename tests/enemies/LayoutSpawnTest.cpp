// SpawnManager's choice of layout and terrain from the persisted keys, and RockSpawner's scatter.
#include <gtest/gtest.h>

#include <string>

#include "enemies/RockSpawner.h"
#include "enemies/SpawnManager.h"
#include "flow/ProgressKeys.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/nav/NavigationService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Store.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Store;
using platform::Vector3;

// Checks how a level is put together at start. SpawnManager reads the world and sub-stage keys
// from the store, writes 1 for a missing key, spawns the matching layout template, switches the
// terrain, and leaves a nav mesh baked from the result. RockSpawner scatters copies of a prefab as
// its own children. The fixture fills a manager with templates and terrains, and the keys have to
// be stored before the first Step, since that step runs the start.
class SpawnManagerTest : public platform::testing::SceneTest {
 protected:
  // The store is static and outlives a scene, so it is reset on both sides of a test. Loops that
  // call SetUp again for each case rely on this too: a key left by the last case would hide the
  // defaulting.
  void SetUp() override {
    SceneTest::SetUp();
    Store::ResetStatics();
  }
  void TearDown() override {
    Store::ResetStatics();
    SceneTest::TearDown();
  }
  static std::string Name(int w, int s) { return "World" + std::to_string(w) + "Stage" + std::to_string(s); }
  // Seven layout templates per world and six terrains, the first one active.
  SpawnManager* Manager() {
    auto* manager = Make("SpawnManager")->AddComponent<SpawnManager>();
    // Pointers to the manager's six separate lists let one loop fill them; world w goes to entry w
    // - 1.
    SpawnManager::Layouts* worlds[] = {&manager->World1Level, &manager->World2Level, &manager->World3Level,
                                       &manager->World4Level, &manager->World5Level, &manager->World6Level};
    for (int w = 1; w <= 6; ++w) {
      for (int s = 1; s <= 7; ++s) {
        GameObject* layout = GameObject::CreateTemplate(Name(w, s));
        // The position encodes the template's identity: world 4, stage 7 stands at (4, 0, 7). A
        // spawned copy can then be checked for keeping its template's pose.
        layout->transform()->SetPosition({static_cast<float>(w), 0.0f, static_cast<float>(s)});
        worlds[w - 1]->push_back(layout);
      }
      GameObject* terrain = Make("Terrain" + std::to_string(w));
      terrain->SetActive(w == 1);
      manager->WorldTerrains.push_back(terrain);
    }
    return manager;
  }
  // Looks for all 42 names, in world and then stage order. Templates do not count as found: the
  // cases that spawn nothing expect an empty list although every template exists.
  static std::vector<std::string> Spawned() {
    std::vector<std::string> names;
    for (int w = 1; w <= 6; ++w)
      for (int s = 1; s <= 7; ++s)
        if (GameObject::Find(Name(w, s))) names.push_back(Name(w, s));
    return names;
  }
  static std::vector<bool> Terrains(const SpawnManager& manager) {
    std::vector<bool> active;
    for (const auto& terrain : manager.WorldTerrains) active.push_back(terrain->activeSelf());
    return active;
  }
};

TEST_F(SpawnManagerTest, TheKeysPickTheLayoutAndTheTerrain) {
  const std::vector<bool> first = {true, false, false, false, false, false};
  struct Case {
    int world, subStage;  // stored values; 0 = never written
    std::vector<std::string> spawned;
    std::vector<bool> terrains;
    int worldAfter, subStageAfter;
  };
  const Case cases[] = {
      {0, 0, {Name(1, 1)}, first, 1, 1},  // a fresh install
      {1, 4, {Name(1, 4)}, first, 1, 4},
      {2, 1, {Name(2, 1)}, {false, true, false, false, false, false}, 2, 1},
      {4, 7, {Name(4, 7)}, {false, false, false, true, false, false}, 4, 7},
      {6, 3, {Name(6, 3)}, {false, false, false, false, false, true}, 6, 3},
      {7, 1, {}, first, 7, 1},  // out of range: nothing, terrains left alone
      {-1, 2, {}, first, -1, 2},
      {3, 8, {}, first, 3, 8},
      {5, -2, {}, first, 5, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.world) + "/" + std::to_string(c.subStage));
    SetUp();
    // A zero is not written, so the key stays absent and the manager has to supply the 1 itself.
    if (c.world != 0) Store::SetInt(ProgressKeys::kWorld, c.world);
    if (c.subStage != 0) Store::SetInt(ProgressKeys::kSubStage, c.subStage);
    SpawnManager* manager = Manager();
    Step();
    EXPECT_EQ(Spawned(), c.spawned);
    EXPECT_EQ(Terrains(*manager), c.terrains);
    // Values out of range stay as stored: 7 is still 7 and -1 is still -1. Only a missing key is
    // replaced.
    EXPECT_EQ(Store::GetInt(ProgressKeys::kWorld), c.worldAfter);
    EXPECT_EQ(Store::GetInt(ProgressKeys::kSubStage), c.subStageAfter);
    if (!c.spawned.empty()) {
      GameObject* layout = GameObject::Find(c.spawned[0]);
      EXPECT_EQ(layout->transform()->parent(), nullptr);
      // Uses the values after the start, because a fresh install has 0/0 in the table but spawns
      // the layout at (1, 0, 1).
      EXPECT_EQ(layout->transform()->position(),
                Vector3(static_cast<float>(c.worldAfter), 0.0f, static_cast<float>(c.subStageAfter)));
    }
  }
}

TEST_F(SpawnManagerTest, TestingDefaultsTheKeysButSpawnsNothing) {
  SpawnManager* manager = Manager();
  manager->Testing = true;
  Store::SetInt(ProgressKeys::kWorld, 3);
  Step();
  EXPECT_TRUE(Spawned().empty());
  EXPECT_EQ(Terrains(*manager), std::vector<bool>({true, false, false, false, false, false}));
  EXPECT_EQ(Store::GetInt(ProgressKeys::kWorld), 3);
  // The sub-stage was never written, so its 1 comes from the defaulting, which therefore runs even
  // with Testing on.
  EXPECT_EQ(Store::GetInt(ProgressKeys::kSubStage), 1);
}

TEST_F(SpawnManagerTest, ShortArraysAndMissingTerrainsEndTheStartWhereTheyAreMet) {
  // World 3 has three layouts only: sub-stage 5 spawns nothing and the terrain stays.
  SpawnManager* manager = Manager();
  // Sub-stage 5 is entry 4, past the end of three entries, though it is within the one to seven
  // that the other worlds hold.
  manager->World3Level.resize(3);
  Store::SetInt(ProgressKeys::kWorld, 3);
  Store::SetInt(ProgressKeys::kSubStage, 5);
  Step();
  EXPECT_TRUE(Spawned().empty());
  EXPECT_EQ(Terrains(*manager), std::vector<bool>({true, false, false, false, false, false}));

  // World 5 with four terrains: the layout comes, terrain 0 goes off, and there is none to go on.
  SetUp();
  manager = Manager();
  manager->WorldTerrains.resize(4);
  Store::SetInt(ProgressKeys::kWorld, 5);
  Store::SetInt(ProgressKeys::kSubStage, 2);
  Step();
  // The layout is there although its terrain is missing, so a failed terrain switch does not undo
  // or prevent the spawn.
  EXPECT_EQ(Spawned(), std::vector<std::string>{Name(5, 2)});
  EXPECT_EQ(Terrains(*manager), std::vector<bool>({false, false, false, false}));
}

TEST_F(SpawnManagerTest, TheNavMeshIsBakedFromTheSpawnedLayoutOnTheSwitchedTerrain) {
  SpawnManager* manager = Manager();
  // World 2's terrain is ground; world 1's is not.
  manager->WorldTerrains[1]->AddComponent<platform::BoxCollider>()->SetSize({30.0f, 1.0f, 30.0f});
  // Entry 3 is sub-stage 4, whose template stands at (2, 0, 4). The wall is centred 5 above that
  // and so covers x 0 to 4, y 0 to 10 and z 2 to 6.
  GameObject* wall = GameObject::Create("Wall", manager->World2Level[3]->transform());
  wall->transform()->SetLocalPosition({0.0f, 5.0f, 0.0f});
  wall->AddComponent<platform::BoxCollider>()->SetSize({4.0f, 10.0f, 4.0f});
  Store::SetInt(ProgressKeys::kWorld, 2);
  Store::SetInt(ProgressKeys::kSubStage, 4);
  Step();
  const platform::NavMesh& mesh = platform::NavigationService::Get().navMesh();
  ASSERT_TRUE(mesh.IsBuilt());
  Vector3 onMesh;
  // The ground box reaches 15 each way from the origin with its top at y 0.5, so this point lies
  // on it. World 2's terrain starts inactive; finding it in the mesh means the bake came after the
  // switch.
  EXPECT_TRUE(mesh.SamplePosition({10.0f, 0.5f, 10.0f}, 0.5f, onMesh));
  EXPECT_FALSE(mesh.SamplePosition({2.0f, 0.5f, 4.0f}, 0.3f, onMesh));  // the layout's wall, at (2, 4)
}

class RockSpawnerTest : public platform::testing::SceneTest {};

TEST_F(RockSpawnerTest, RocksLieAtTheFixedHeightInAnAreaCentredOnTheOrigin) {
  GameObject* rock = GameObject::CreateTemplate("Rock");
  // Turned by one radian so that the copies, expected to have no rotation, show that the prefab's
  // own is not carried over.
  rock->transform()->SetRotation(glm::angleAxis(1.0f, platform::kUp));
  struct Case {
    platform::Vector2 area;
    int count;
  };
  // An empty area must put every rock at x = z = 0. The 40 by 4 area would reveal swapped axes, as
  // its y is the extent along world z.
  for (const Case c : {Case{{0.0f, 0.0f}, 5}, Case{{10.0f, 10.0f}, 50}, Case{{40.0f, 4.0f}, 200}}) {
    GameObject* spawnerObject = Make("Rocks");
    spawnerObject->transform()->SetPosition({100.0f, 3.0f, -50.0f});  // the spawner's place plays no part
    auto* spawner = spawnerObject->AddComponent<RockSpawner>();
    spawner->rockPrefab = rock;
    spawner->areaSize = c.area;
    spawner->numberOfRocks = c.count;
    Step();
    ASSERT_EQ(spawnerObject->transform()->childCount(), c.count);
    // Starting from reversed extremes makes the first rock set both corners.
    Vector3 lo(1e9f), hi(-1e9f);
    for (platform::Transform* copy : spawnerObject->transform()->children()) {
      const Vector3 p = copy->position();
      // A world height: the spawner's own y of 3 is not added.
      EXPECT_FLOAT_EQ(p.y, 115.4f);
      EXPECT_LE(std::abs(p.x), c.area.x / 2.0f + 1e-4f);
      EXPECT_LE(std::abs(p.z), c.area.y / 2.0f + 1e-4f);
      EXPECT_GT(std::abs(glm::dot(copy->rotation(), platform::Quaternion(1, 0, 0, 0))), 0.99999f);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // The draws spread over the area (both signs on each axis).
    if (c.count >= 50) {
      // A quarter of evenly spread draws falls beyond each of these lines, so 50 draws all missing
      // one has a chance of about 0.75 to the 50th, under one in a million. The case with five
      // rocks is left out; its area is empty, and 0 < 0 cannot hold.
      EXPECT_LT(lo.x, -c.area.x / 4.0f);
      EXPECT_GT(hi.x, c.area.x / 4.0f);
      EXPECT_LT(lo.z, -c.area.y / 4.0f);
      EXPECT_GT(hi.z, c.area.y / 4.0f);
    }
    Destroy(spawnerObject);
    Step();
  }
  RockSpawner defaults;
  EXPECT_EQ(defaults.areaSize, platform::Vector2(10.0f, 10.0f));
  EXPECT_EQ(defaults.numberOfRocks, 50);
}

}  // namespace
}  // namespace game
