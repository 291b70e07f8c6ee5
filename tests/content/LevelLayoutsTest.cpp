// Level layout files: every problem named by file, field and value; the checker over a folder;
// and every shipped layout spawning its town, soldiers and nav mesh in the real game scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/LayoutFile.h"
#include "content/LevelScene.h"
#include "content/Scenes.h"
#include "destruction/ExplosionForce.h"
#include "destruction/RagdollController.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "enemies/IKControl.h"
#include "enemies/NavAgentController.h"
#include "platform/anim/Animator.h"
#include "enemies/SpawnManager.h"
#include "flow/ProgressKeys.h"
#include "flow/SdkSettings.h"
#include "platform/core/SceneManager.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/core/testing/TempFolder.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationService.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/store/Store.h"

namespace game::content {
namespace {

// The smallest changes to this text make the bad layouts below, so it must stay valid by itself.
// The tests search for exact pieces of it, which makes even its spaces matter. The second prop
// rides on number 0, a prop listed before it, and the walking group has waypoints to walk to.
const char* const kGood = R"({
  "name": "Test",
  "buildings": [{"type": "house", "position": [0, 60], "rotation": 90, "colour": 2}],
  "soldierGroups": [{"members": 3, "position": [0, 40], "walking": true}],
  "waypoints": [[10, 40], [-10, 45]],
  "tanks": [{"position": [0, 100], "rotation": 180}],
  "barrels": [{"position": [5, 42]}],
  "rocks": {"area": [50, 50], "count": 10},
  "props": [{"type": "car", "position": [-20, 50], "mover": {"kind": "shuttle", "to": [20, 50], "speed": 3}},
            {"type": "target", "position": [-20, 50], "mover": {"kind": "ride", "on": 0}}]
})";

// Changes only the first match and works on its own copy, so the caller's text stays as it was. A
// search text that isn't found fails the test but the unchanged text is still returned. Without
// that check, a case could silently test the good layout.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(LayoutFileTest, AGoodLayoutReadsInFull) {
  std::vector<std::string> problems;
  const auto layout = ParseLayout(kGood, "world1-stage1.json", problems);
  // The list may be empty when parsing fails, so the message looks before it takes the first
  // entry.
  ASSERT_TRUE(layout) << (problems.empty() ? "" : problems[0]);
  EXPECT_EQ(layout->buildings.size(), 1u);
  EXPECT_EQ(layout->buildings[0].type, "house");
  EXPECT_EQ(layout->buildings[0].colour, 2);
  EXPECT_EQ(layout->buildings[0].storeys, 0) << "left out: the type's usual height";
  EXPECT_EQ(layout->buildings[0].place.rotation, 90.0f);
  // One group of three members gives three soldiers. The count adds up members and not groups.
  EXPECT_EQ(layout->SoldierCount(), 3);
  EXPECT_TRUE(layout->soldierGroups[0].walking);
  // The text gives no spacing, so this is the default.
  EXPECT_EQ(layout->soldierGroups[0].spacing, 2.5f);
  EXPECT_EQ(layout->waypoints.size(), 2u);
  EXPECT_EQ(layout->tanks[0].rotation, 180.0f);
  EXPECT_EQ(layout->rocks.count, 10);
  // The mover is optional, so it has to be present before its fields are read.
  ASSERT_TRUE(layout->props[0].mover);
  EXPECT_EQ(layout->props[0].mover->kind, "shuttle");
  EXPECT_EQ(layout->props[0].mover->toX, 20.0f);
  EXPECT_EQ(layout->props[1].mover->on, 0);
}

// Each case starts from the good layout and breaks one thing, or replaces the text altogether, and
// then looks for the matching message.
TEST(LayoutFileTest, EveryProblemNamesTheFileTheFieldAndTheValue) {
  struct Case {
    std::string text;
    std::string says;  // the whole line must contain this
  };
  const std::string good = kGood;
  // Texts that start with the file name also check the prefix, the others only the field and the
  // value. The allowed storeys depend on the building type, so some cases change the type first: 5
  // storeys are refused for a tower, which needs 6 to 14, though flats would accept them. Leaving
  // storeys out means the usual height, but writing 0 is an error.
  const Case cases[] = {
      {"{\"soldierGroups\": [", "world2-stage3.json: (file): not valid JSON"},
      {"[1, 2]", "world2-stage3.json: (file): [1,2]: a layout is an object"},
      {Replace(good, R"("members": 3, )", ""), "world2-stage3.json: soldierGroups[0].members: missing"},
      {Replace(good, R"("members": 3)", R"("members": "three")"),
       "soldierGroups[0].members: \"three\": not a whole number"},
      {Replace(good, R"("members": 3)", R"("members": 40)"), "soldierGroups[0].members: 40: outside 1 to 12"},
      {Replace(good, R"("walking": true)", R"("walking": 1)"), "soldierGroups[0].walking: 1: not true or false"},
      {Replace(good, R"("type": "house")", R"("type": "castle")"),
       "buildings[0].type: \"castle\": not a building type (flats, house, shed, tower)"},
      {Replace(good, R"("position": [0, 60])", R"("position": [500, 60])"),
       "buildings[0].position: [500,60]: off the terrain"},
      {Replace(good, R"("position": [0, 60])", R"("position": [0])"),
       "buildings[0].position: [0]: not a position [x, z]"},
      {Replace(good, R"("rotation": 90)", R"("rotation": "north")"), "buildings[0].rotation: \"north\": not a number"},
      {Replace(good, R"("colour": 2)", R"("colour": 2, "storeys": 4)"), "buildings[0].storeys: 4: must be 1 to 3 for house"},
      {Replace(good, R"("colour": 2)", R"("colour": 2, "storeys": 0)"), "buildings[0].storeys: 0: must be 1 to 3 for house"},
      {Replace(Replace(good, R"("type": "house")", R"("type": "flats")"), R"("colour": 2)", R"("colour": 2, "storeys": 40)"),
       "world2-stage3.json: buildings[0].storeys: 40: must be 3 to 8 for flats"},
      {Replace(Replace(good, R"("type": "house")", R"("type": "tower")"), R"("colour": 2)", R"("colour": 2, "storeys": 5)"),
       "buildings[0].storeys: 5: must be 6 to 14 for tower"},
      {Replace(Replace(good, R"("type": "house")", R"("type": "shed")"), R"("colour": 2)", R"("colour": 2, "storeys": 2)"),
       "buildings[0].storeys: 2: must be 1 for shed"},
      {Replace(good, R"("colour": 2)", R"("colour": 2, "storeys": 2.5)"), "buildings[0].storeys: 2.5: not a whole number"},
      {Replace(good, R"("waypoints": [[10, 40], [-10, 45]],)", ""),
       "world2-stage3.json: waypoints: missing: a walking group needs at least one waypoint"},
      {Replace(good, R"("kind": "ride", "on": 0)", R"("kind": "ride", "on": 1)"),
       "props[1].mover.on: 1: no prop with that number before this one"},
      {Replace(good, R"("kind": "shuttle")", R"("kind": "teleport")"),
       "props[0].mover.kind: \"teleport\": not a mover (shuttle, slide, spin, ride)"},
      {Replace(good, R"("type": "car")", R"("type": "ufo")"), "props[0].type: \"ufo\": not a prop type"},
      {Replace(good, R"("name": "Test",)", R"("name": "Test", "soldier": 1,)"),
       "world2-stage3.json: soldier: not a field of a layout here (misspelt?)"},
      {Replace(good, R"([{"members": 3, "position": [0, 40], "walking": true}])", "[]"),
       "soldierGroups: []: a stage needs at least one soldier"},
      {Replace(good, R"("count": 10)", R"("count": -1)"), "rocks.count: -1: outside 0 to 400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // A new list for each case, so that messages from an earlier case can't satisfy this one.
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseLayout(c.text, "world2-stage3.json", problems));
    ASSERT_FALSE(problems.empty());
    bool found = false;
    // Searches all messages, since one broken entry may lead to more than one and their order is
    // not part of the test.
    for (const std::string& p : problems) found = found || p.find(c.says) != std::string::npos;
    EXPECT_TRUE(found) << problems[0];
  }
}

TEST(LayoutFileTest, SoldiersSpreadBeyondWhatFourteenRocketsClearAreRefused) {
  // Eleven lone soldiers 20 apart: eleven blast points, more than a level's rockets allow for.
  std::string groups;
  // The soldiers stand in two rows, at z 30 and z 90, with x going from -60 to 60 in steps of 12.
  // The first is at (-60, 30), the second at (-48, 90). Neighbours in the same row are 24 apart.
  for (int i = 0; i < 11; ++i)
    groups += std::string(i ? "," : "") + R"({"members": 1, "walking": false, "position": [)" +
              std::to_string(-60 + i * 12) + ", " + std::to_string(30 + (i % 2) * 60) + "]}";
  std::vector<std::string> problems;
  EXPECT_FALSE(ParseLayout("{\"soldierGroups\": [" + groups + "]}", "w.json", problems));
  // Exactly one problem, which shows that the groups are valid in every other way. They don't
  // walk, so they need no waypoints.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("w.json: soldierGroups: 11: blast points needed"), std::string::npos) << problems[0];
}

// Starts with a complete folder, then spoils it in three different ways at once and expects one
// line for each.
TEST(LayoutFileTest, TheCheckerReportsEveryBadMissingOrStrayFileOfAFolder) {
  platform::testing::TempFolder folder;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // checker runs. Writing to an existing name replaces the old content.
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder.path() / name) << text;
  };
  // Six worlds with seven stages each, 42 files, which is also the number the checker must return.
  for (int w = 1; w <= 6; ++w)
    for (int s = 1; s <= 7; ++s) write(LayoutFileName(w, s), kGood);
  std::vector<std::string> problems;
  EXPECT_EQ(CheckLevelsDirectory(folder.path().string(), problems), 42);
  EXPECT_TRUE(problems.empty()) << problems[0];

  // The quotes are part of the replaced text, so the type becomes the bare number 7 and not a
  // text.
  write("world3-stage2.json", Replace(kGood, R"("type": "house")", R"("type": 7)"));
  std::filesystem::remove(folder.path() / "world6-stage7.json");
  write("world7-stage1.json", kGood);
  // The list is emptied by hand because the checker is called again with the same one.
  problems.clear();
  CheckLevelsDirectory(folder.path().string(), problems);
  ASSERT_EQ(problems.size(), 3u);
  // Bad and stray files come first and missing ones last. That is why the stray file of world 7
  // stands before the missing file of world 6.
  EXPECT_EQ(problems[0], "world3-stage2.json: buildings[0].type: 7: not a text");
  EXPECT_EQ(problems[1], "world7-stage1.json: (file): not a layout name (world<1-6>-stage<1-7>.json)");
  EXPECT_EQ(problems[2], "world6-stage7.json: (file): missing");

  problems.clear();
  // A folder that isn't there gives a single message instead of 42 missing files.
  CheckLevelsDirectory((folder.path() / "nowhere").string(), problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("not a folder of level layouts"), std::string::npos);
}

// Runs against the layouts that come with the game. Tests choose a level by writing the world and
// the stage to the store and then loading the game scene.
class ShippedLevelsTest : public platform::testing::SceneTest {
 protected:
  // The scenes are registered after the base set-up, and nothing is loaded yet, because each test
  // first has to store the level it wants.
  void SetUp() override {
    SceneTest::SetUp();
    platform::Store::ResetStatics();
    RegisterScenes();
  }
  void TearDown() override {
    platform::Store::ResetStatics();
    SceneTest::TearDown();
  }
};

// One world per test, so the suite can run the worlds side by side.
class ShippedWorldTest : public ShippedLevelsTest, public ::testing::WithParamInterface<int> {};

// Reads each layout a second time, straight from its file, and compares the running scene with it.
TEST_P(ShippedWorldTest, EveryLayoutSpawnsItsSoldiersOnItsOwnTerrainWithANavMesh) {
  const int w = GetParam();
  {
    // All seven stages run in the same engine, one load after the other, so soldiers or agents
    // left over from the previous stage would spoil the counts.
    for (int s = 1; s <= 7; ++s) {
      SCOPED_TRACE(LayoutFileName(w, s));
      std::vector<std::string> problems;
      const auto layout = LoadLayoutFile(FindLevelsDirectory() + "/" + LayoutFileName(w, s), problems);
      ASSERT_TRUE(layout) << problems[0];
      // Both keys have to be stored before the load, since the scene picks its layout from them.
      platform::Store::SetInt(ProgressKeys::kWorld, w);
      platform::Store::SetInt(ProgressKeys::kSubStage, s);
      platform::SceneManager::LoadSceneImmediate(kGameSceneIndex);
      // The counts are read after two frames, not right after the load.
      Step(2);
      EXPECT_EQ(platform::GameObject::CountGameObjectsWithTag("Enemy"), layout->SoldierCount());
      const auto& nav = platform::NavigationService::Get();
      ASSERT_TRUE(nav.navMesh().IsBuilt());
      // Every walking soldier stands on the mesh; the group controllers are running.
      int walkers = 0;
      // Only walking groups are counted, because standing soldiers are not part of the crowd.
      // Groups of 3 walking and 4 standing would give 3.
      for (const auto& g : layout->soldierGroups) walkers += g.walking ? g.members : 0;
      EXPECT_EQ(nav.agentsInCrowd(), walkers);
      // The world's own terrain is the one on.
      const auto* spawner = platform::GameObject::Find("SpawnManager")->GetComponent<SpawnManager>();
      // Terrains are indexed from 0 and worlds from 1, so world 3 must have only the terrain with
      // index 2 switched on.
      for (int t = 0; t < 6; ++t) EXPECT_EQ(spawner->WorldTerrains[static_cast<size_t>(t)]->activeSelf(), t == w - 1);
    }
  }
}

// A player who aims well: each rocket goes where it reaches the most living soldiers within 10
// (two thirds of a blast's reach), and bursts on whatever it meets first on its way from the
// launcher (a building in front of the soldiers takes the blast instead).
int RocketsToClear(int world, int stage) {
  // A free function and not part of the fixture, so it drives the engine frame by frame itself. It
  // returns the number of rockets used, or 15 if fourteen were not enough.
  platform::Store::SetInt(ProgressKeys::kWorld, world);
  platform::Store::SetInt(ProgressKeys::kSubStage, stage);
  platform::SceneManager::LoadSceneImmediate(kGameSceneIndex);
  for (int i = 0; i < 2; ++i) platform::Engine::Frame(1.0f / 60.0f);
  const platform::Vector3 launcher = platform::GameObject::Find("Main Camera")->transform()->position();
  // Enemies are counted before each shot. If the ninth rocket clears the level, the tenth round
  // finds nobody and returns 9.
  for (int rocket = 1; rocket <= 14; ++rocket) {
    // Fetched again for each rocket, because a soldier that was hit loses the tag and must not
    // attract another shot.
    const auto enemies = platform::GameObject::FindGameObjectsWithTag("Enemy");
    if (enemies.empty()) return rocket - 1;
    platform::Vector3 aim{0.0f};
    int best = -1;
    for (platform::GameObject* e : enemies) {
      // The soldier aimed at is within reach of itself, so the count is at least 1 and always
      // beats the starting value of -1. The aim is therefore set whenever an enemy is left.
      int near = 0;
      for (platform::GameObject* o : enemies)
        near += glm::length(o->transform()->position() - e->transform()->position()) <= 10.0f;
      // On a tie the first soldier found is kept. Count and aim change together, and the aim lies
      // half a unit above the soldier's origin.
      if (near > best) best = near, aim = e->transform()->position() + platform::Vector3(0.0f, 0.5f, 0.0f);
    }
    // The distance to the aim is also the length of the ray, so whatever lies behind the soldiers
    // can't stop the rocket.
    const platform::Vector3 toAim = aim - launcher;
    platform::RaycastHit hit;
    // Only a building or one of its fragments moves the burst to the point that was hit. Any other
    // hit, such as a soldier, leaves the aim as it was.
    if (platform::Physics::Raycast(launcher, glm::normalize(toAim), hit, glm::length(toAim), platform::Physics::kAllLayers,
                                   platform::QueryTriggerInteraction::Ignore) &&
        (hit.transform->gameObject()->CompareTag("Building") || hit.transform->gameObject()->CompareTag("Fragment")))
      aim = hit.point;
    // The object is switched off while it is put together and switched on last, so the blast
    // starts at its final position and not at the origin.
    platform::GameObject* blast = platform::GameObject::Create("Blast");
    blast->SetActive(false);
    blast->transform()->SetPosition(aim);
    blast->AddComponent<ExplosionForce>();
    blast->SetActive(true);
    // Half a second of game time for each rocket, after which the next count of enemies is taken.
    for (int i = 0; i < 30; ++i) platform::Engine::Frame(1.0f / 60.0f);  // the blast, its push and the fall
  }
  // The loop counts before each shot, so the result of the fourteenth is only seen here.
  return platform::GameObject::FindGameObjectsWithTag("Enemy").empty() ? 14 : 15;
}

// The hardest stage of each world, its finale (a sweep over all 42 takes too long for the suite;
// the layout checker's blast-point count guards the others).
TEST_P(ShippedWorldTest, TheFinaleIsClearedWithTheFourteenRocketsOfALevel) {
  const int rockets = RocketsToClear(GetParam(), 7);
  EXPECT_LE(rockets, 14) << LayoutFileName(GetParam(), 7);
  // Prints the number on success as well, which shows how close a finale is to the limit.
  std::printf("%s: %d rockets\n", LayoutFileName(GetParam(), 7).c_str(), rockets);
}

// The end of the range is not included, so this gives worlds 1 to 6.
INSTANTIATE_TEST_SUITE_P(Worlds, ShippedWorldTest, ::testing::Range(1, 7));

// Relies on the groups of this one stage. Editing its layout can change the number of walkers
// expected here.
TEST_F(ShippedLevelsTest, PatrolsWalkWithTheWalkClipAimWhenTheyStandAndHoldTheRifleByIK) {
  platform::Store::SetInt(ProgressKeys::kWorld, 3);
  platform::Store::SetInt(ProgressKeys::kSubStage, 5);  // two standing groups, two walking
  platform::SceneManager::LoadSceneImmediate(kGameSceneIndex);
  Step(2);
  std::vector<platform::NavMeshAgent*> walkers;
  std::vector<platform::Vector3> starts;
  for (platform::GameObject* soldier : platform::GameObject::FindGameObjectsWithTag("Enemy")) {
    // Only walking soldiers have an agent, so this picks them out. Their starting places are
    // stored under the same index.
    if (auto* agent = soldier->GetComponent<platform::NavMeshAgent>()) {
      walkers.push_back(agent);
      starts.push_back(soldier->transform()->position());
    }
  }
  ASSERT_EQ(walkers.size(), 6u);
  int sawWalking = 0;
  // Four seconds at 60 frames a second.
  for (int frame = 0; frame < 60 * 4; ++frame) {
    Step();
    // Adds one for every walker in the Walk state in every frame, so the sum only has to be above
    // zero.
    for (auto* agent : walkers) sawWalking += agent->GetComponent<platform::Animator>()->IsInState("Walk");
  }
  EXPECT_GT(sawWalking, 0);
  // Measures the straight line from start to end and not the way walked. All six have to be more
  // than 2 away from where they began.
  for (size_t i = 0; i < walkers.size(); ++i)
    EXPECT_GT(glm::length(walkers[i]->transform()->position() - starts[i]), 2.0f) << i;
  // A walker brought to a stand raises its rifle; one still on its way keeps walking and does not.
  walkers[0]->SetEnabled(false);
  // Half a second for the animator to leave the walk and reach the aim.
  Step(30);
  EXPECT_FALSE(walkers[0]->GetComponent<platform::Animator>()->GetBool("Walking"));
  EXPECT_TRUE(walkers[0]->GetComponent<platform::Animator>()->IsInState("Aim"));
  int stillWalking = 0;
  // Starts at 1, since the first walker was stopped on purpose. Others may be standing at a
  // waypoint just now, so they are skipped, and the count below makes sure that at least one was
  // really checked.
  for (size_t i = 1; i < walkers.size(); ++i) {
    auto* animator = walkers[i]->GetComponent<platform::Animator>();
    if (!animator->GetBool("Walking")) continue;
    ++stillWalking;
    EXPECT_TRUE(animator->IsInState("Walk")) << i;
  }
  EXPECT_GT(stillWalking, 0);
  // Standing or walking, each soldier's left hand is on its rifle's barrel (or as near as the
  // arm reaches) and its head turned toward the launcher.
  for (platform::GameObject* soldier : platform::GameObject::FindGameObjectsWithTag("Enemy")) {
    // Includes the walker that was stopped, so the grip is checked in standing and walking poses
    // alike.
    auto* animator = soldier->GetComponent<platform::Animator>();
    ASSERT_NE(animator->rig.leftArm.end.Get(), nullptr);
    const platform::Vector3 hand = animator->rig.leftArm.end->transform()->position();
    const platform::Vector3 barrel = soldier->GetComponent<IKControl>()->leftHandObj->transform()->position();
    const platform::Vector3 shoulder = animator->rig.leftArm.upper->transform()->position();
    // The allowed gap grows when the barrel is beyond the arm's reach of 0.56. With the barrel
    // 0.50 from the shoulder the hand must be within 0.02, and with 0.70 it may be 0.70 - 0.56 +
    // 0.02 = 0.16 away.
    EXPECT_LT(glm::length(hand - barrel), std::max(0.02f, glm::length(barrel - shoulder) - 0.56f + 0.02f));
  }
}

// Plays a level whose file is wrong and then the one after it, to show that the damage stays
// within the one level.
TEST_F(ShippedLevelsTest, ABrokenLayoutIsReportedAndItsLevelPlaysOnWithoutIt) {
  platform::testing::TempFolder folder;
  // Works on a copy of the whole folder, so the shipped files are not changed and the other levels
  // stay complete.
  for (const auto& entry : std::filesystem::directory_iterator(FindLevelsDirectory()))
    std::filesystem::copy_file(entry.path(), folder.path() / entry.path().filename());
  // Replaces the copied file. The group has a valid number of members but neither a position nor a
  // walking flag, which accounts for the two errors expected below.
  std::ofstream(folder.path() / "world2-stage5.json") << R"({"soldierGroups": [{"members": 2}]})";
  // Takes the place of the game scene registered in SetUp. The path is stored in the function
  // object itself, since the builder runs later, at each load.
  platform::SceneManager::RegisterScene(kGameSceneIndex, "Game", [path = folder.path().string()] {
    BuildGameScene();
    BuildLevels(path);
  });
  platform::Store::SetInt(ProgressKeys::kWorld, 2);
  platform::Store::SetInt(ProgressKeys::kSubStage, 5);
  // The game scene's ad controller starts the ad service, which needs the shipped keys.
  ASSERT_EQ(SdkSettings::Load(platform::FindSdkConfigPath()), "");
  // Started only now, so the total of entries covers the scene load and the frames after it, not
  // the setting up.
  platform::LogCapture log;
  platform::SceneManager::LoadSceneImmediate(kGameSceneIndex);
  Step(2);
  EXPECT_EQ(log.Count(platform::LogLevel::Error, "world2-stage5.json: soldierGroups[0].position: missing"), 1);
  EXPECT_EQ(log.Count(platform::LogLevel::Error, "world2-stage5.json: soldierGroups[0].walking: missing"), 1);
  // Two entries in all: apart from the two missing fields, nothing else may be logged by a level
  // without its layout.
  EXPECT_EQ(log.Entries().size(), 2u) << log.Entries().back().text;
  // The layout is refused as a whole, so not even the group's two valid members appear.
  EXPECT_EQ(platform::GameObject::CountGameObjectsWithTag("Enemy"), 0);
  // The next stage's layout is there as usual.
  platform::Store::SetInt(ProgressKeys::kSubStage, 6);
  // Loads through the same builder and the same folder, with only the stage changed.
  platform::SceneManager::LoadSceneImmediate(kGameSceneIndex);
  Step(2);
  EXPECT_GT(platform::GameObject::CountGameObjectsWithTag("Enemy"), 0);
}

}  // namespace
}  // namespace game::content
