// The aim rig's event receiver: arming, and the launcher holder's trip back to the camera.

#include "tests/weapons/WeaponsTest.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vector3;
using testing::WeaponsTest;

// Calls the receiver directly instead of playing the aim clips, and watches the holder's parent
// and active state and the static ReadyToFire flag. Hiding and showing take effect within the
// call, while the re-attached holder returns to the rig only after a delay, so that test has to
// step time.
class AnimHideChopperTest : public WeaponsTest {};

TEST_F(AnimHideChopperTest, ReAttachPosesTheHolderOnTheCameraThenHandsItBackToTheRig) {
  Rig r = BuildRig();
  Step();
  // With the camera turned, a local offset of (1, -1, 3) differs from the same offset in world
  // axes.
  r.camera->transform()->SetLocalEulerAngles({20.0f, 30.0f, 0.0f});
  auto* events = r.rig->GetComponent<AnimHideChopper>();
  events->ReAetachChopper();
  EXPECT_EQ(r.holder->transform()->parent(), r.camera->transform());
  EXPECT_LT(glm::length(r.holder->transform()->localPosition() - Vector3(1.0f, -1.0f, 3.0f)), 1e-4f);
  const Vector3 world = r.holder->transform()->position();
  Step(3);  // 0.05 s
  EXPECT_EQ(r.holder->transform()->parent(), r.camera->transform());
  // Eight steps of 1/60 s make about 0.13 s, past the 0.1 s delay.
  Step(5);
  EXPECT_EQ(r.holder->transform()->parent(), r.rig->transform()) << "DropParent after 0.1 s";
  EXPECT_LT(glm::length(r.holder->transform()->position() - world), 1e-4f) << "keeping its world pose";
}

TEST_F(AnimHideChopperTest, HideArmsOnlyWithAHolderAndShowBringsItBack) {
  Rig r = BuildRig();
  auto* events = r.rig->GetComponent<AnimHideChopper>();
  ASSERT_TRUE(events->CallOperation("HideChopper"));
  EXPECT_FALSE(r.holder->activeSelf());
  EXPECT_TRUE(ShootController::ReadyToFire);
  ASSERT_TRUE(events->CallOperation("ShowChopper"));
  EXPECT_TRUE(r.holder->activeSelf());
  EXPECT_TRUE(events->CallOperation("DetachChopper"));

  // The first hide left the flag true, so it is cleared to show whether the next call sets it.
  ShootController::ReadyToFire = false;
  events->TheChopperHolder = nullptr;
  events->HideChopper();
  EXPECT_FALSE(ShootController::ReadyToFire) << "an empty reference ends the call";
}

}  // namespace
}  // namespace game
