// Fire control with the aim camera and the aim rig's own clips: the fire cycle a player goes
// through, and the releases that must fire nothing.

#include "tests/weapons/WeaponsTest.h"

namespace game {
namespace {

using testing::WeaponsTest;

class FireControlTest : public WeaponsTest {};

TEST_F(FireControlTest, OneShotRunsThroughTheWholeFireCycle) {
  Rig r = BuildRig();
  MakeGround();
  Step();

  // Idle -> aiming: the press starts both animations.
  input.Press({270.0f, 300.0f});
  Step();
  EXPECT_TRUE(Aiming(r.rigAnimator));
  EXPECT_TRUE(Aiming(r.panelAnimator));
  EXPECT_FALSE(ShootController::ReadyToFire);

  // Aiming -> armed: the aim clip's armed frame, about a quarter second later.
  int frames = 1;
  while (!ShootController::ReadyToFire && frames < 60) {
    Step();
    ++frames;
  }
  EXPECT_GE(frames, 14);
  EXPECT_LE(frames, 20) << "the aim takes about 0.25 s";
  EXPECT_FALSE(r.holder->activeSelf()) << "the launcher model hides when armed";

  // Armed -> in flight: the release fires one rocket at the marker.
  input.Release();
  Step();
  ASSERT_EQ(Named("Rocket").size(), 1u);
  RocketToDestination* rocket = Named("Rocket").front()->GetComponent<RocketToDestination>();
  EXPECT_EQ(rocket->LookAtPoint, r.marker->transform()->position());
  EXPECT_TRUE(ShootController::RocketInPlay);
  EXPECT_TRUE(ShootController::ReadyToFire);
  EXPECT_EQ(GameManager::RocketsLeft, 13);
  EXPECT_TRUE(GameManager::UpdateRocketTotal);
  EXPECT_TRUE(GameManager::Haptic);
  EXPECT_FALSE(Aiming(r.panelAnimator)) << "the panel goes at launch";
  EXPECT_TRUE(Aiming(r.rigAnimator)) << "the rig keeps its aiming pose until the shot ends";

  // In flight, a press and a release fire nothing, though ReadyToFire is still true.
  input.Press({200.0f, 300.0f});
  Step();
  EXPECT_FALSE(Aiming(r.panelAnimator));
  input.Release();
  Step();
  EXPECT_EQ(Named("Rocket").size(), 1u);
  EXPECT_EQ(GameManager::RocketsLeft, 13);

  // In flight -> idle: the impact ends the shot and fire control sends the aim back.
  ASSERT_TRUE(StepUntil([] { return Named("Rocket").empty(); }, 120));
  EXPECT_FALSE(ShootController::RocketInPlay);
  EXPECT_FALSE(ShootController::ReadyToFire);
  EXPECT_FALSE(ShootController::RocketDone) << "consumed by fire control";
  EXPECT_FALSE(Aiming(r.rigAnimator));
  EXPECT_EQ(shots, (std::vector<std::string>{"rocket fired 13 left", "impact Floor (rocket)"}));

  // The return clip shows the launcher and hands it back to the rig; the next press aims again.
  StepSeconds(0.5f);
  EXPECT_TRUE(r.holder->activeSelf());
  EXPECT_EQ(r.holder->transform()->parent(), r.rig->transform());
  EXPECT_TRUE(r.rigAnimator->IsInState("Idle"));
  EXPECT_GT(Arm(), 0);
}

TEST_F(FireControlTest, ReleaseBeforeTheArmedFrameCancelsTheAimAndFiresNothing) {
  Rig r = BuildRig();
  MakeGround();
  Step();
  input.Press({270.0f, 300.0f});
  Step(10);  // 0.17 s: not yet armed
  ASSERT_FALSE(ShootController::ReadyToFire);
  input.Release();
  Step();
  EXPECT_FALSE(Aiming(r.rigAnimator));
  EXPECT_FALSE(Aiming(r.panelAnimator));
  StepSeconds(0.5f);
  EXPECT_FALSE(ShootController::ReadyToFire) << "the way back must not pass the armed frame";
  EXPECT_TRUE(Named("Rocket").empty());
  EXPECT_EQ(GameManager::RocketsLeft, 14);
}

TEST_F(FireControlTest, ArmedReleaseWithNoRocketLeftFiresNothingAndKeepsTheAim) {
  Rig r = BuildRig();
  MakeGround();
  GameManager::RocketsLeft = 0;
  Step();
  ASSERT_GT(Arm(), 0);
  input.Release();
  Step(30);
  EXPECT_TRUE(Named("Rocket").empty());
  EXPECT_EQ(GameManager::RocketsLeft, 0);
  EXPECT_TRUE(ShootController::ReadyToFire);
  EXPECT_TRUE(Aiming(r.rigAnimator)) << "neither the camera nor fire control sends the rig back";
  EXPECT_TRUE(r.rigAnimator->IsInState("Aim"));
}

TEST_F(FireControlTest, ArmedReleaseOverTheUiFires) {
  BuildRig();
  MakeGround();
  MakeUiOverTopHalf();
  Step();
  ASSERT_GT(Arm({270.0f, 200.0f}), 0);
  input.Move({270.0f, 800.0f}).Release();
  Step(2);
  EXPECT_EQ(Named("Rocket").size(), 1u);
  EXPECT_EQ(GameManager::RocketsLeft, 13);
}

TEST_F(FireControlTest, CompletedLevelBlocksAimAndFire) {
  Rig r = BuildRig();
  MakeGround();
  Step();
  ASSERT_GT(Arm(), 0);
  GameManager::LevelCompleted = true;
  input.Release();
  Step();
  EXPECT_TRUE(Named("Rocket").empty());
  input.Press({270.0f, 300.0f});
  r.rigAnimator->SetBool("Aiming", false);
  Step(5);
  EXPECT_FALSE(Aiming(r.rigAnimator));
}

TEST_F(FireControlTest, RapidFireFiresOnEveryReleaseAndLandingsChangeNoFlag) {
  Rig r = BuildRig();
  MakeGround();
  GameManager::RapidFireMode = true;
  GameManager::RocketsLeft = 3;
  Step();
  ASSERT_GT(Arm(), 0);
  // Three releases in three frames.
  input.Release().Tap({260.0f, 300.0f}).Tap({280.0f, 300.0f});
  Step(3);
  EXPECT_EQ(Named("Rocket").size(), 3u);
  EXPECT_EQ(GameManager::RocketsLeft, 0);
  EXPECT_FALSE(ShootController::RocketInPlay);
  EXPECT_TRUE(ShootController::ReadyToFire);
  EXPECT_TRUE(Aiming(r.rigAnimator)) << "no aim sent back between rapid shots";

  ASSERT_TRUE(StepUntil([] { return Named("Rocket").empty(); }, 120));
  EXPECT_FALSE(ShootController::RocketInPlay);
  EXPECT_TRUE(ShootController::ReadyToFire);
  EXPECT_FALSE(ShootController::RocketDone);
  EXPECT_TRUE(Aiming(r.rigAnimator));
  EXPECT_EQ(std::count(shots.begin(), shots.end(), "impact Floor (rocket)"), 3);
}

TEST_F(FireControlTest, LevelOverInRapidFireSendsTheAimBackEveryFrame) {
  Rig r = BuildRig();
  GameManager::RapidFireMode = true;
  Step();
  for (bool failed : {false, true}) {
    GameManager::LevelCompleted = !failed;
    GameManager::LevelFailed = failed;
    for (int frame = 0; frame < 3; ++frame) {
      r.rigAnimator->SetBool("Aiming", true);
      r.panelAnimator->SetBool("Aiming", true);
      Step();
      EXPECT_FALSE(Aiming(r.rigAnimator));
      EXPECT_FALSE(Aiming(r.panelAnimator));
    }
  }
}

TEST_F(FireControlTest, StartClearsTheFireStateLeftFromTheLastLevel) {
  ShootController::RocketInPlay = ShootController::ReadyToFire = ShootController::RocketDone = true;
  BuildRig();
  Step();
  EXPECT_FALSE(ShootController::RocketInPlay);
  EXPECT_FALSE(ShootController::ReadyToFire);
  EXPECT_FALSE(ShootController::RocketDone);
}

}  // namespace
}  // namespace game
