// IKControl's goals in the animator's IK pass and LookAtCamera's facing.
#include <gtest/gtest.h>

#include "enemies/IKControl.h"
#include "enemies/LookAtCamera.h"
#include "platform/core/testing/SceneTest.h"

namespace game {
namespace {

using platform::Animator;
using platform::AvatarIKGoal;
using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

// Drives two character helpers through stepped scenes. IKControl turns its target objects into
// hand, foot and gaze goals on the animator beside it, and LookAtCamera turns its object towards
// one found by name. The IK fixture builds a character with a jointed right arm and a head, so a
// test can check both the weights set on the animator and the pose the solver gives the bones.
// Targets and switches are set before a Step, because the step is what runs the components and the
// IK pass.
class IKControlTest : public platform::testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    character = Make("Character");
    animator = character->AddComponent<Animator>();
    animator->ikPass = true;
    control = character->AddComponent<IKControl>();
    // A right arm (shoulder, elbow, hand), hanging down, 0.3 + 0.3 long.
    auto& arm = animator->rig.rightArm;
    // Each joint hangs from the one above it by a local offset, so the resting hand is at x 0.3
    // and y 1.5 - 0.3 - 0.3 = 0.9, the place the inactive case expects to find it again.
    arm.upper = Make("RightArm", character);
    arm.upper->transform()->SetLocalPosition({0.3f, 1.5f, 0.0f});
    arm.middle = Make("RightForeArm", arm.upper);
    arm.middle->transform()->SetLocalPosition({0.0f, -0.3f, 0.0f});
    arm.end = Make("RightHand", arm.middle);
    arm.end->transform()->SetLocalPosition({0.0f, -0.3f, 0.0f});
    animator->rig.head = Make("Head", character);
    animator->rig.head->transform()->SetLocalPosition({0.0f, 1.7f, 0.0f});
  }
  GameObject* Target(const Vector3& at, const Quaternion& rotation = Quaternion(1, 0, 0, 0)) {
    GameObject* target = Make("Target");
    target->transform()->SetPositionAndRotation(at, rotation);
    return target;
  }
  GameObject* character = nullptr;
  Animator* animator = nullptr;
  IKControl* control = nullptr;
};

TEST_F(IKControlTest, ActiveGoalsPinTheHandAndGazeToTheirTargets) {
  const Quaternion grip = glm::angleAxis(glm::radians(40.0f), glm::normalize(Vector3(1, 1, 0)));
  // The target must lie within the arm's length of 0.6 for the hand to meet it. From the shoulder
  // the offset is (0.2, -0.2, 0.3), about 0.41 long.
  control->rightHandObj = Target({0.5f, 1.3f, 0.3f}, grip);
  // At the head's own height and straight ahead, so a head that looks at it has a forward axis
  // along +z.
  control->lookObj = Target({0.0f, 1.7f, 10.0f});
  control->rightFootObj = Target({0.2f, 0.0f, 0.4f});
  control->ikActive = true;
  Step(2);
  EXPECT_EQ(control->animator.Get(), animator);
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
  EXPECT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 1.0f);
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightFoot), 1.0f);
  EXPECT_EQ(animator->lookAtWeight(), 1.0f);
  EXPECT_EQ(animator->lookAtPosition(), Vector3(0.0f, 1.7f, 10.0f));
  const auto& hand = *animator->rig.rightArm.end->transform();
  EXPECT_LT(glm::length(hand.position() - Vector3(0.5f, 1.3f, 0.3f)), 1e-3f);
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_GT(std::abs(glm::dot(hand.rotation(), grip)), 0.9999f);
  EXPECT_GT(animator->rig.head->transform()->forward().z, 0.9999f);
  // Goals follow their targets frame by frame.
  control->rightHandObj->transform()->SetPosition({0.2f, 1.1f, 0.35f});
  // The new place is about 0.54 from the shoulder, still in reach, and one step is enough for the
  // hand to get there.
  Step();
  EXPECT_LT(glm::length(hand.position() - Vector3(0.2f, 1.1f, 0.35f)), 1e-3f);
}

TEST_F(IKControlTest, GroupsOffOrTargetsEmptyLeaveGoalsAndInactiveZeroesEveryWeight) {
  control->rightHandObj = Target({0.5f, 1.3f, 0.3f});
  control->leftFootObj = Target({-0.2f, 0.0f, 0.3f});
  control->lookObj = Target({0.0f, 1.7f, 10.0f});
  control->ikActive = true;
  control->IkHands = false;
  control->IkHead = false;
  // Set before the pass by someone else: a goal whose target is empty or whose group is off is
  // not touched.
  animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 0.3f);
  // The right hand has a target but its group is off, while the left hand's group was never the
  // reason: it has no target. Different weights (0.3, 0.4, 0.2) show that each value survives by
  // itself.
  animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.4f);
  animator->SetLookAtWeight(0.2f);
  Step();
  EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.3f);
  EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.4f);
  EXPECT_FLOAT_EQ(animator->lookAtWeight(), 0.2f);
  // The feet group was not switched off, so the foot with a target is still driven in the same
  // pass.
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 1.0f);
  EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::LeftFoot), Vector3(-0.2f, 0.0f, 0.3f));

  control->ikActive = false;
  // With the groups back on, only ikActive can be the cause of the zeros. The left hand never had
  // a target and still drops from 0.3 to 0, so the inactive path looks at neither targets nor
  // groups.
  control->IkHands = true;
  control->IkHead = true;
  Step();
  for (AvatarIKGoal goal :
       {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
    EXPECT_EQ(animator->GetIKPositionWeight(goal), 0.0f);
    EXPECT_EQ(animator->GetIKRotationWeight(goal), 0.0f);
  }
  EXPECT_EQ(animator->lookAtWeight(), 0.0f);
  // The arm hangs as it did.
  EXPECT_LT(glm::length(animator->rig.rightArm.end->transform()->position() - Vector3(0.3f, 0.9f, 0.0f)), 1e-5f);
}

TEST_F(IKControlTest, WithoutAnAnimatorNothingHappens) {
  GameObject* bare = Make("Bare");
  auto* lone = bare->AddComponent<IKControl>();
  lone->ikActive = true;
  // Active and with a target, so the absent animator is the one thing that holds it back.
  lone->rightHandObj = Target({1.0f, 1.0f, 1.0f});
  Step(2);
  EXPECT_FALSE(lone->animator);
  lone->OnAnimatorIK(0);  // called by hand: no animator, no effect, no crash
}

class LookAtCameraTest : public platform::testing::SceneTest {};

TEST_F(LookAtCameraTest, FacesTheMainCameraByDefaultOrTheNamedObject) {
  struct Case {
    const char* lookAt;
    Vector3 expected;
  };
  // The directions are target minus sign: (5, 2, -10) - (5, 2, 0) gives -z, and (15, 12, 0) - (5,
  // 2, 0) gives (10, 10, 0), a climb of 45 degrees along x.
  for (const Case c : {Case{nullptr, glm::normalize(Vector3(0.0f, 0.0f, -1.0f))},
                       Case{"Tower", glm::normalize(Vector3(1.0f, 1.0f, 0.0f))}}) {
    SetUp();
    Make("Main Camera")->transform()->SetPosition({5.0f, 2.0f, -10.0f});
    Make("Tower")->transform()->SetPosition({15.0f, 12.0f, 0.0f});
    GameObject* sign = Make("Sign");
    sign->transform()->SetPosition({5.0f, 2.0f, 0.0f});
    auto* look = sign->AddComponent<LookAtCamera>();
    // A null name leaves the component's own default in place, which is what the first case tests.
    if (c.lookAt) look->WhatToLookAt = c.lookAt;
    Step();
    EXPECT_GT(glm::dot(sign->transform()->forward(), c.expected), 0.9999f) << (c.lookAt ? c.lookAt : "default");
    EXPECT_NEAR(sign->transform()->right().y, 0.0f, 1e-5f);  // world up as the up hint
  }
  EXPECT_EQ(LookAtCamera().WhatToLookAt, "Main Camera");
}

TEST_F(LookAtCameraTest, FollowsAMovingTargetAndKillOffDeactivates) {
  GameObject* camera = Make("Main Camera");
  camera->transform()->SetPosition({0.0f, 0.0f, 10.0f});
  GameObject* sign = Make("Sign");
  auto* look = sign->AddComponent<LookAtCamera>();
  Step();
  // Seen from the sign at the origin the camera moves from +z to -x, so a facing taken only once
  // at the start would fail the check.
  camera->transform()->SetPosition({-10.0f, 0.0f, 0.0f});
  Step();
  EXPECT_LT(sign->transform()->forward().x, -0.9999f);
  EXPECT_TRUE(look->CallOperation("KillOff"));
  EXPECT_FALSE(sign->activeSelf());
}

}  // namespace
}  // namespace game
