// Rocket flight and impact: what ends a shot, which effect a skin sets off, what passes through,
// the split and the cluster boosters, and the rocket that reaches a target point in the air.

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/store/Store.h"
#include "tests/weapons/WeaponsTest.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Store;
using platform::Vector3;
using testing::WeaponsTest;

// Supplies the two steps the tests share: starting a rocket toward a point, and finding which of
// its impact effects went off. A test launches, steps frames by hand, then reads the scene, the
// static fire state and the shot report.
class RocketTest : public WeaponsTest {
 protected:
  // Copies the template's flight component, which brings its whole object along, and sets the
  // target before any frame is stepped, so the rocket's first frame already sees it. The rotation
  // is the template's, so turning toward the target is left to the rocket.
  RocketToDestination* Launch(GameObject* rocketTemplate, const Vector3& from, const Vector3& to) {
    auto* flight = platform::Instantiate(*rocketTemplate->GetComponent<RocketToDestination>(), from,
                                         rocketTemplate->transform()->rotation());
    flight->LookAtPoint = to;
    return flight;
  }
  // Returns the index of the first active effect, or -1 when none is active. Empty references are
  // skipped, so a destroyed effect counts as inactive.
  static int ActiveEffect(const std::vector<platform::Ref<GameObject>>& effects) {
    for (size_t i = 0; i < effects.size(); ++i)
      if (effects[i] && effects[i]->activeSelf()) return static_cast<int>(i);
    return -1;
  }
};

// The path from (0, 30, 0) to (0, 0, 40) is 50 units long, so at 120 units per second the flight
// takes about 0.42 s.
TEST_F(RocketTest, FliesStraightAtItsTargetAtTheSavedSpeedAndBurstsThere) {
  MakeGround();
  Store::SetFloat("Speed", 120.0f);
  GameObject* rocketTemplate = MakeRocketTemplate();
  RocketToDestination* rocket = Launch(rocketTemplate, {0.0f, 30.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
  // The list is copied while the rocket exists, because impact destroys the rocket and the effects
  // must still be reachable afterwards.
  std::vector<platform::Ref<GameObject>> effects = rocket->ExplosionFx;
  Step();  // starts and flies its first frame
  ASSERT_TRUE(platform::Ref<RocketToDestination>(rocket));
  EXPECT_FLOAT_EQ(rocket->speed, 120.0f);
  // Normalized this is (0, -0.6, 0.8). A dot product above 0.999 allows roughly 2.5 degrees of
  // deviation.
  const Vector3 heading = glm::normalize(Vector3(0.0f, -30.0f, 40.0f));
  EXPECT_GT(glm::dot(rocket->transform()->forward(), heading), 0.999f) << "nose at the target";
  const Vector3 flown = rocket->transform()->position() - Vector3(0.0f, 30.0f, 0.0f);
  EXPECT_NEAR(glm::length(flown), 120.0f * platform::Time::deltaTime, 1e-3f) << "one frame's flight";
  EXPECT_GT(glm::dot(glm::normalize(flown), heading), 0.999f);

  ASSERT_TRUE(StepUntil([&] { return effects[0]->activeSelf(); }, 60));
  EXPECT_EQ(effects[0]->transform()->parent(), nullptr) << "the effect stays when the rocket goes";
  // The trigger box is 2.4 long, so its front can touch the floor before the rocket's centre
  // reaches the target, hence a distance limit instead of equality.
  EXPECT_LT(glm::length(effects[0]->transform()->position() - Vector3(0.0f, 0.0f, 40.0f)), 2.5f);
  // The identity rotation shows that the effect was levelled, since the rocket itself was pitched
  // downward at impact.
  EXPECT_EQ(effects[0]->transform()->rotation(), platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  Step();
  // The template has the same name and tag as the rocket, so an empty list relies on Named finding
  // live objects only.
  EXPECT_TRUE(Named("Rocket").empty());
  EXPECT_EQ(shots, (std::vector<std::string>{"impact Floor (rocket)"}));
}

// Runs a fresh rocket for each saved skin and compares the index of the effect it set off. Skins 8
// and 11 share effect 3, and the negative value falls back to effect 0.
TEST_F(RocketTest, SkinPicksTheImpactEffect) {
  MakeGround();
  GameObject* rocketTemplate = MakeRocketTemplate();
  // 0 is "not yet written"; 6 has no effect of its own and sets off the standard one.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {4, 0}, {5, 1}, {6, 0}, {7, 2}, {8, 3}, {11, 3}, {-2, 0}};
  for (const auto& [skin, effect] : cases) {
    Store::SetInt("SkinCurrent", skin);
    // Start and target coincide on the floor's top face, so the trigger overlaps the floor from
    // the beginning and no flight time is needed.
    RocketToDestination* rocket = Launch(rocketTemplate, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    std::vector<platform::Ref<GameObject>> effects = rocket->ExplosionFx;
    Step(3);
    EXPECT_EQ(ActiveEffect(effects), effect) << "skin " << skin;
    EXPECT_TRUE(Named("Rocket").empty()) << "skin " << skin;
  }
}

// Runs the four combinations of rapid fire and CanBeSplit. Only a rocket with CanBeSplit set,
// outside rapid fire, may clear RocketInPlay and ReadyToFire and set RocketDone.
TEST_F(RocketTest, ImpactEndsTheShotOnlyForAPlayerRocketInNormalMode) {
  MakeGround();
  GameObject* rocketTemplate = MakeRocketTemplate();
  struct Case {
    bool rapidFire, playerRocket, endsShot;
  };
  for (const Case c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}, Case{true, false, false}}) {
    GameManager::RapidFireMode = c.rapidFire;
    // The static state is set anew for each case, since a case that ends the shot changes all
    // three flags. In rapid fire RocketInPlay starts false, so there the check is that impact
    // leaves it false.
    ShootController::RocketInPlay = !c.rapidFire;
    ShootController::ReadyToFire = true;
    ShootController::RocketDone = false;
    RocketToDestination* rocket = Launch(rocketTemplate, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    rocket->CanBeSplit = c.playerRocket;
    Step(3);
    ASSERT_TRUE(Named("Rocket").empty());
    EXPECT_EQ(ShootController::RocketInPlay, !c.rapidFire && !c.endsShot) << c.rapidFire << c.playerRocket;
    EXPECT_EQ(ShootController::ReadyToFire, !c.endsShot) << c.rapidFire << c.playerRocket;
    EXPECT_EQ(ShootController::RocketDone, c.endsShot) << c.rapidFire << c.playerRocket;
  }
}

TEST_F(RocketTest, PassesThroughTanksAndTheDeadAndBurstsOnTheNextReactingSurface) {
  MakeGround();
  for (const char* tag : {"Tank", "DeadTank", "BodyPart", "Dead"}) {
    GameObject* obstacle = Make(tag);
    obstacle->SetTag(tag);
    // This is the midpoint of the flight from (0, 30, 0) to (0, 0, 40), so the rocket has to cross
    // the box.
    obstacle->transform()->SetPosition({0.0f, 15.0f, 20.0f});
    obstacle->AddComponent<platform::BoxCollider>()->SetSize({6.0f, 6.0f, 6.0f});
    GameObject* rocketTemplate = MakeRocketTemplate();
    RocketToDestination* rocket = Launch(rocketTemplate, {0.0f, 30.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
    std::vector<platform::Ref<GameObject>> effects = rocket->ExplosionFx;
    ASSERT_TRUE(StepUntil([] { return Named("Rocket").empty(); }, 90)) << tag;
    // The box ends at z = 23, so a burst on it could not lie beyond 35.
    EXPECT_GT(effects[0]->transform()->position().z, 35.0f) << tag << ": burst at the ground, not on the obstacle";
    // Removed at once, so that the next round has only its own tag in the path.
    platform::DestroyImmediate(obstacle);
  }
  // One floor report per tag and nothing else: passing through an obstacle leaves no entry.
  EXPECT_EQ(shots, std::vector<std::string>(4, "impact Floor (rocket)"));
}

TEST_F(RocketTest, ArrivedRocketThatTouchedNothingBurstsAfterAMomentAndEndsTheShot) {
  MakeGround();
  GameObject* rocketTemplate = MakeRocketTemplate();
  ShootController::RocketInPlay = ShootController::ReadyToFire = true;
  const Vector3 inTheAir(0.0f, 20.0f, 10.0f);
  RocketToDestination* rocket = Launch(rocketTemplate, {0.0f, 20.0f, 0.0f}, inTheAir);
  std::vector<platform::Ref<GameObject>> effects = rocket->ExplosionFx;
  // Exact equality requires the rocket to stop on the point itself. Overshooting it or circling it
  // would run out the 30 frames.
  ASSERT_TRUE(StepUntil([&] { return rocket->transform()->position() == inTheAir; }, 30));
  // Half the fuse, converted to whole frames. The full fuse stepped below brings the wait to about
  // one and a half fuses, clearly past its end.
  Step(static_cast<int>(0.5f * RocketToDestination::kArrivedFuseSeconds / kFrame));
  EXPECT_EQ(Named("Rocket").size(), 1u) << "it waits a moment for a contact";
  EXPECT_TRUE(ShootController::RocketInPlay);
  StepSeconds(RocketToDestination::kArrivedFuseSeconds);
  EXPECT_TRUE(Named("Rocket").empty());
  EXPECT_TRUE(effects[0]->activeSelf());
  EXPECT_EQ(effects[0]->transform()->position(), inTheAir);
  EXPECT_FALSE(ShootController::RocketInPlay) << "the shot ends, so the player can fire again";
  EXPECT_FALSE(ShootController::ReadyToFire);
  EXPECT_TRUE(ShootController::RocketDone);
  EXPECT_EQ(shots, (std::vector<std::string>{"impact none, arrived (rocket)"}));
}

// Launched on its own target with no ground in the scene, the rocket has nothing to touch, so only
// the fuse can end it.
TEST_F(RocketTest, ArrivalFuseHoldsWhileTheGameIsFrozen) {
  GameObject* rocketTemplate = MakeRocketTemplate();
  RocketToDestination* rocket = Launch(rocketTemplate, {0.0f, 20.0f, 0.0f}, {0.0f, 20.0f, 0.0f});
  Step();
  // Frames go on while game time stands still. A fuse counted in frames or real time could run out
  // during the 60 steps.
  platform::Time::timeScale = 0.0f;
  Step(60);
  EXPECT_EQ(Named("Rocket").size(), 1u);
  platform::Time::timeScale = 1.0f;
  StepSeconds(2.0f * RocketToDestination::kArrivedFuseSeconds);
  EXPECT_TRUE(Named("Rocket").empty());
  (void)rocket;
}

TEST_F(RocketTest, SplitWithTwoChargesLaunchesTwoSideRocketsAndLeavesOne) {
  GameManager::SplitRocket = true;
  GameManager::SpecialRockets = 2;
  GameManager::LastMen = true;
  GameObject* right = Make("PointR");
  right->transform()->SetPosition({6.0f, 0.0f, 40.0f});
  GameObject* left = Make("PointL");
  left->transform()->SetPosition({-6.0f, 0.0f, 40.0f});
  GameObject* rocketTemplate = MakeRocketTemplate();
  GameObject* splitTemplate = MakeRocketTemplate("SplitRocket");
  auto* player = rocketTemplate->GetComponent<RocketToDestination>();
  player->RocketSpawn = splitTemplate;
  for (const char* side : {"ExtraR", "ExtraL"}) {
    GameObject* point = GameObject::Create(side, rocketTemplate->transform());
    // Index 5 is the last letter of "ExtraR" or "ExtraL", so the right point gets local x = 1 and
    // the left one x = -1.
    point->transform()->SetLocalPosition({side[5] == 'R' ? 1.0f : -1.0f, 0.0f, 0.0f});
    (side[5] == 'R' ? player->ExtraR : player->ExtraL) = point;
  }
  RocketToDestination* rocket = Launch(rocketTemplate, {0.0f, 30.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
  // A single frame is enough: the split is expected in the rocket's first one.
  Step();

  EXPECT_EQ(GameManager::SpecialRockets, 1);
  const std::vector<GameObject*> splits = Named("SplitRocket");
  ASSERT_EQ(splits.size(), 2u) << "the split rockets do not split again";
  // Named returns creation order, so these lines also fix that the right rocket is launched before
  // the left one.
  const auto* toRight = splits[0]->GetComponent<RocketToDestination>();
  const auto* toLeft = splits[1]->GetComponent<RocketToDestination>();
  EXPECT_FALSE(toRight->CanBeSplit);
  EXPECT_FALSE(toLeft->CanBeSplit);
  EXPECT_EQ(toRight->LookAtPoint, right->transform()->position());
  EXPECT_EQ(toLeft->LookAtPoint, left->transform()->position());
  // The two side points are 2 units apart, so a rocket sitting at the left point would miss this
  // 1.5 limit.
  EXPECT_NEAR(glm::length(splits[0]->transform()->position() - Vector3(1.0f, 30.0f, 0.0f)), 0.0f, 1.5f)
      << "launched beside the player rocket";
  EXPECT_TRUE(rocket->FollowCam->activeSelf()) << "the last shot opens the player rocket's camera";
  EXPECT_FALSE(toRight->FollowCam->activeSelf());
  EXPECT_FALSE(toLeft->FollowCam->activeSelf());
}

TEST_F(RocketTest, SplitImpactDoesNotEndTheShotButThePlayerRocketDoes) {
  MakeGround();
  GameManager::SplitRocket = true;
  GameManager::SpecialRockets = 1;
  GameObject* rocketTemplate = MakeRocketTemplate();
  auto* player = rocketTemplate->GetComponent<RocketToDestination>();
  player->RocketSpawn = MakeRocketTemplate("SplitRocket");
  player->ExtraR = player->ExtraL = rocketTemplate;
  // The side targets are nearer than the main one, so the split rockets land first.
  Make("PointR")->transform()->SetPosition({4.0f, 0.0f, 10.0f});
  Make("PointL")->transform()->SetPosition({-4.0f, 0.0f, 10.0f});
  ShootController::RocketInPlay = ShootController::ReadyToFire = true;
  // From this launch position the main target is about 67 units away and the side targets about
  // 32.
  Launch(rocketTemplate, {0.0f, 30.0f, 0.0f}, {0.0f, 0.0f, 60.0f});
  ASSERT_TRUE(StepUntil([] { return Named("SplitRocket").empty(); }, 90));
  EXPECT_EQ(Named("Rocket").size(), 1u);
  EXPECT_TRUE(ShootController::RocketInPlay);
  EXPECT_TRUE(ShootController::ReadyToFire);
  ASSERT_TRUE(StepUntil([] { return Named("Rocket").empty(); }, 90));
  EXPECT_FALSE(ShootController::RocketInPlay);
  EXPECT_TRUE(ShootController::RocketDone);
  // The order matters: both split rockets must report before the player rocket, and the label
  // tells the two kinds apart.
  EXPECT_EQ(shots, (std::vector<std::string>{"impact Floor (split rocket)", "impact Floor (split rocket)",
                                            "impact Floor (rocket)"}));
}

// Launches once from above the drop height and once from below it. From 160 the path falls 43
// units to the ground at 117, crossing 140 a little before halfway.
TEST_F(RocketTest, ClusterDropsOnceInTheFirstFrameAtHeight140OrBelow) {
  MakeGround(117.0f);
  GameObject* cluster = GameObject::CreateTemplate("Cluster");
  cluster->SetTag("Projectile");
  for (const float launchHeight : {160.0f, 130.0f}) {
    // The boosters are set again each round because a drop spends a charge.
    GameManager::ClusterBombs = true;
    GameManager::SpecialRockets = 2;
    GameObject* rocketTemplate = MakeRocketTemplate();
    rocketTemplate->GetComponent<RocketToDestination>()->ClusterBomb = cluster;
    RocketToDestination* rocket = Launch(rocketTemplate, {0.0f, launchHeight, 0.0f}, {0.0f, 117.0f, 60.0f});
    float heightBefore = launchHeight;
    int frames = 0;
    while (Named("Cluster").empty() && frames < 120) {
      // Keeps the height before the latest step, so that after the loop heightBefore and
      // dropHeight enclose the frame of the drop.
      heightBefore = rocket->transform()->position().y;
      Step();
      ++frames;
    }
    ASSERT_EQ(Named("Cluster").size(), 1u) << launchHeight;
    const float dropHeight = rocket->transform()->position().y;
    EXPECT_LE(dropHeight, 140.0f) << launchHeight;
    if (launchHeight > 140.0f) {
      EXPECT_GT(heightBefore, 140.0f) << "the first frame at 140 or below";
    } else {
      EXPECT_EQ(frames, 1) << "launched below 140: its first frame";
    }
    EXPECT_LT(glm::length(Named("Cluster")[0]->transform()->position() - rocket->transform()->position()), 1e-3f);
    EXPECT_EQ(rocket->ClusterOnce, 1);
    EXPECT_EQ(GameManager::SpecialRockets, 1);
    ASSERT_TRUE(StepUntil([] { return Named("Rocket").empty(); }, 120));
    // One charge is still left here, so running out of charges cannot be what prevented a second
    // drop.
    EXPECT_EQ(Named("Cluster").size(), 1u) << "once per rocket";
    EXPECT_EQ(GameManager::SpecialRockets, 1);
    // The next round's loop waits for the first cluster to appear and would end at once if an old
    // one remained.
    for (GameObject* dropped : Named("Cluster")) platform::DestroyImmediate(dropped);
  }
}

// Zero, a negative number and NaN must each leave the rocket at kDefaultSpeed, but only the last
// two count as corrupt and log a warning.
TEST_F(RocketTest, CorruptSavedSpeedKeepsTheRocketsOwnSpeed) {
  GameObject* rocketTemplate = MakeRocketTemplate();
  platform::LogCapture log;
  // Keeps the expected warnings off the console. The loop uses EXPECT, which does not leave the
  // function on failure, so the echo is turned on again below.
  platform::Log::SetEcho(false);
  for (const float stored : {0.0f, -30.0f, std::nanf("")}) {
    Store::SetFloat("Speed", stored);
    RocketToDestination* rocket = Launch(rocketTemplate, {0.0f, 50.0f, 0.0f}, {0.0f, 50.0f, 100.0f});
    Step();
    EXPECT_FLOAT_EQ(rocket->speed, RocketToDestination::kDefaultSpeed) << stored;
    platform::DestroyImmediate(rocket->gameObject());
  }
  platform::Log::SetEcho(true);
  int warnings = 0;
  // The comparison adds 1 for a warning and 0 for any other entry.
  for (const platform::LogEntry& entry : log.Entries()) warnings += entry.level == platform::LogLevel::Warning;
  EXPECT_EQ(warnings, 2) << "0 is only \"not set\"";
}

}  // namespace
}  // namespace game
