// The aim camera: how a drag turns the view, its limits, the UI, and the start of a level.

#include <cmath>

#include "tests/weapons/WeaponsTest.h"

namespace game {
namespace {

using platform::Vector2;
using platform::Vector3;
using testing::WeaponsTest;

class MoveCamTest : public WeaponsTest {
 protected:
  // Angles of the camera's local rotation, with x and y in (-180, 180].
  static Vector3 Angles(const Rig& r) {
    Vector3 angles = r.camera->transform()->localEulerAngles();
    for (int i = 0; i < 3; ++i)
      if (angles[i] > 180.0f) angles[i] -= 360.0f;
    return angles;
  }
};

TEST_F(MoveCamTest, DragTurnsTheViewWithinLimitsHeldIndependently) {
  Rig r = BuildRig();
  r.aim->SensitivityAdjust = 10.0f;
  r.aim->MaxHieght = -50.0f;
  r.aim->MaxBottom = 100.0f;
  r.aim->MaxHieghtX = -80.0f;
  r.aim->MaxBottomX = 30.0f;
  r.camera->transform()->SetLocalEulerAngles({0.0f, 0.0f, 5.0f});
  Step();
  struct Case {
    Vector2 to;  // the press is at (300, 500)
    float newY, newX;
  };
  // NewY = 120.3 + (500 - y), NewX = -39 + (300 - x), each clamped on its own.
  const Case cases[] = {
      {{300.0f, 500.0f}, 100.0f, -39.0f},   // the start value is beyond the downward limit
      {{300.0f, 700.0f}, -50.0f, -39.0f},   // dragged far up: the upward limit
      {{250.0f, 560.0f}, 60.3f, 11.0f},     // inside both
      {{400.0f, 560.0f}, 60.3f, -80.0f},    // horizontal limit only
      {{200.0f, 620.0f}, 0.3f, 30.0f},      // the other horizontal limit only
      {{900.0f, -900.0f}, 100.0f, -80.0f},  // both limits at once
  };
  for (const Case& c : cases) {
    r.aim->fingerUpPlus = 120.3f;
    r.aim->fingerUpPlusX = -39.0f;
    input.Press({300.0f, 500.0f}).Move(c.to);
    Step(2);
    EXPECT_NEAR(r.aim->NewY, c.newY, 1e-3f) << c.to.x << "," << c.to.y;
    EXPECT_NEAR(r.aim->NewX, c.newX, 1e-3f) << c.to.x << "," << c.to.y;
    const Vector3 angles = Angles(r);
    EXPECT_NEAR(angles.x, c.newY / 10.0f, 1e-2f) << "pitch";
    EXPECT_NEAR(angles.y, -c.newX / 10.0f, 1e-2f) << "yaw";
    EXPECT_NEAR(angles.z, 5.0f, 1e-2f) << "the roll is kept";
    input.Release();
    Step();
    EXPECT_FLOAT_EQ(r.aim->fingerUpPlus, r.aim->NewY) << "the next drag goes on from here";
    EXPECT_FLOAT_EQ(r.aim->fingerUpPlusX, r.aim->NewX);
  }
}

TEST_F(MoveCamTest, DraggingDownTiltsDownAndDraggingRightTurnsRight) {
  Rig r = BuildRig();
  Step();
  input.Press({270.0f, 500.0f});
  Step();
  const Vector3 before = r.camera->transform()->forward();
  input.Move({330.0f, 440.0f});  // right and down (y is up)
  Step();
  const Vector3 after = r.camera->transform()->forward();
  EXPECT_LT(after.y, before.y) << "looks further down";
  EXPECT_GT(after.x, before.x) << "looks further right";
}

TEST_F(MoveCamTest, PressOverUiRecordsNothingAndAHoldOffItUsesThePreviousStart) {
  Rig r = BuildRig();
  MakeUiOverTopHalf();
  Step();
  input.Press({100.0f, 100.0f}).Release();
  Step(40);  // the cancelled aim has gone back to idle
  ASSERT_FLOAT_EQ(r.aim->GetStartY, 100.0f);
  const float keptY = r.aim->fingerUpPlus;
  const platform::Quaternion turned = r.camera->transform()->localRotation();

  input.Press({200.0f, 800.0f});  // over the panel
  Step();
  EXPECT_FLOAT_EQ(r.aim->GetStartX, 100.0f);
  EXPECT_FLOAT_EQ(r.aim->GetStartY, 100.0f);
  EXPECT_FALSE(Aiming(r.rigAnimator)) << "a press on the UI does not aim";
  input.Move({220.0f, 700.0f});  // still over it
  Step();
  EXPECT_EQ(r.camera->transform()->localRotation(), turned) << "holding on the UI moves nothing";

  input.Move({100.0f, 300.0f});  // off the panel
  Step();
  EXPECT_FLOAT_EQ(r.aim->NewY, keptY + (100.0f - 300.0f)) << "from the previous press's start";
  EXPECT_TRUE(Aiming(r.rigAnimator)) << "the hold off the UI aims";
}

TEST_F(MoveCamTest, TheStartTapKeepsTheStartAim) {
  Rig r = BuildRig();
  GameManager::GameStarted = false;
  Step();
  // The start control is clicked on the release, so the level starts within the tap's frame.
  input.Tap({270.0f, 480.0f});
  GameManager::GameStarted = true;
  Step();
  EXPECT_FLOAT_EQ(r.aim->fingerUpPlus, MoveCam::kStartFingerUpPlus);
  EXPECT_FLOAT_EQ(r.aim->fingerUpPlusX, MoveCam::kStartFingerUpPlusX);
}

TEST_F(MoveCamTest, NothingRespondsBeforeTheLevelStarts) {
  Rig r = BuildRig();
  GameManager::GameStarted = false;
  Step();
  const platform::Quaternion still = r.camera->transform()->localRotation();
  input.Press({270.0f, 480.0f}).Move({100.0f, 100.0f});
  Step(5);
  EXPECT_EQ(r.camera->transform()->localRotation(), still);
  EXPECT_FALSE(Aiming(r.rigAnimator));
}

TEST_F(MoveCamTest, DragInFlightTurnsTheCameraButStartsNoAim) {
  Rig r = BuildRig();
  Step();
  ShootController::RocketInPlay = true;
  ShootController::ReadyToFire = true;
  input.Press({270.0f, 480.0f}).Move({200.0f, 400.0f});
  Step(2);
  EXPECT_FALSE(Aiming(r.rigAnimator));
  EXPECT_FALSE(Aiming(r.panelAnimator));
  EXPECT_NEAR(Angles(r).y, -(MoveCam::kStartFingerUpPlusX + 70.0f) / 10.0f, 1e-2f);
}

TEST_F(MoveCamTest, ForceBackClearsAimingOnBothAnimators) {
  Rig r = BuildRig();
  Step();
  r.rigAnimator->SetBool("Aiming", true);
  r.panelAnimator->SetBool("Aiming", true);
  ASSERT_TRUE(r.aim->CallOperation("ForceBack"));
  EXPECT_FALSE(Aiming(r.rigAnimator));
  EXPECT_FALSE(Aiming(r.panelAnimator));
}

}  // namespace
}  // namespace game
