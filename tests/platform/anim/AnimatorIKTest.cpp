// The IK pass: goals set from OnAnimatorIK are reached by two-bone IK on the rig, within a
// tolerance, weighted, without adding up over frames, and left alone with weight 0.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/TwoBoneIK.h"
#include "platform/core/testing/SceneTest.h"

namespace platform {
namespace {

// Sets the goals it is given in every IK pass.
class GoalSetter : public Component {
 public:
  AvatarIKGoal goal = AvatarIKGoal::RightHand;
  float positionWeight = 1.0f;
  float rotationWeight = 0.0f;
  Vector3 position{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float lookWeight = 0.0f;
  Vector3 look{0.0f};
  int passes = 0;
  void OnAnimatorIK(int layer) override {
    EXPECT_EQ(layer, 0);
    ++passes;
    auto* animator = GetComponent<Animator>();
    animator->SetIKPositionWeight(goal, positionWeight);
    animator->SetIKRotationWeight(goal, rotationWeight);
    animator->SetIKPosition(goal, position);
    animator->SetIKRotation(goal, rotation);
    animator->SetLookAtWeight(lookWeight);
    animator->SetLookAtPosition(look);
  }
};

class AnimatorIKTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    body = Make("Body");
    animator = body->AddComponent<Animator>();
    animator->ikPass = true;
    setter = body->AddComponent<GoalSetter>();
    // A right arm hanging straight down from a shoulder at (0.3, 1.5, 0): 0.3 + 0.3 long.
    LimbBones& arm = animator->rig.rightArm;
    arm.upper = Make("Shoulder", body);
    arm.upper->transform()->SetLocalPosition({0.3f, 1.5f, 0.0f});
    arm.middle = Make("Elbow", arm.upper);
    arm.middle->transform()->SetLocalPosition({0.0f, -0.3f, 0.0f});
    arm.end = Make("Hand", arm.middle);
    arm.end->transform()->SetLocalPosition({0.0f, -0.3f, 0.0f});
    animator->rig.head = Make("Head", body);
    animator->rig.head->transform()->SetLocalPosition({0.0f, 1.7f, 0.0f});
  }
  Vector3 Hand() const { return animator->rig.rightArm.end->transform()->position(); }
  Vector3 Elbow() const { return animator->rig.rightArm.middle->transform()->position(); }

  GameObject* body = nullptr;
  Animator* animator = nullptr;
  GoalSetter* setter = nullptr;
};

TEST_F(AnimatorIKTest, TheHandReachesGoalsWithinReachAndStretchesTowardTheOthers) {
  struct Case {
    Vector3 goal;
    bool reachable;
  };
  const Case cases[] = {
      {{0.6f, 1.3f, 0.2f}, true},   // out to the side and a little forward
      {{0.3f, 1.5f, 0.5f}, true},   // straight ahead, elbow bent 60 degrees
      {{0.1f, 1.2f, 0.1f}, true},   // folded close to the body
      {{0.3f, 1.1f, -0.1f}, true},  // behind and below
      {{2.0f, 1.5f, 0.0f}, false},  // far to the side: out of reach
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.goal.x) + "," + ::testing::PrintToString(c.goal.y) + "," +
                 ::testing::PrintToString(c.goal.z));
    setter->position = c.goal;
    Step(3);  // goals do not add up: three frames give the first frame's answer
    const Vector3 shoulder = animator->rig.rightArm.upper->transform()->position();
    // The bones keep their lengths.
    EXPECT_NEAR(glm::length(Elbow() - shoulder), 0.3f, 1e-4f);
    EXPECT_NEAR(glm::length(Hand() - Elbow()), 0.3f, 1e-4f);
    if (c.reachable) {
      EXPECT_LT(glm::length(Hand() - c.goal), 1e-3f);
    } else {
      EXPECT_NEAR(glm::length(Hand() - shoulder), 0.6f, 1e-3f);
      EXPECT_GT(glm::dot(glm::normalize(Hand() - shoulder), glm::normalize(c.goal - shoulder)), 0.9999f);
    }
  }
  EXPECT_EQ(setter->passes, 15);
}

TEST_F(AnimatorIKTest, WeightsBlendFromTheAnimatedPoseAndZeroLeavesIt) {
  const Vector3 rest = Hand();
  const Vector3 goal{0.3f, 1.5f, 0.5f};
  setter->position = goal;
  setter->positionWeight = 0.0f;
  Step(2);
  EXPECT_LT(glm::length(Hand() - rest), 1e-5f);

  setter->positionWeight = 0.5f;
  Step(3);
  EXPECT_LT(glm::length(Hand() - (rest + 0.5f * (goal - rest))), 1e-3f);

  // Rotation goal alone turns the hand, fully at weight 1, without moving it.
  setter->positionWeight = 0.0f;
  setter->rotationWeight = 1.0f;
  setter->rotation = glm::angleAxis(glm::radians(90.0f), kUp);
  Step(2);
  EXPECT_LT(glm::length(Hand() - rest), 1e-5f);
  const Quaternion hand = animator->rig.rightArm.end->transform()->rotation();
  EXPECT_GT(std::abs(glm::dot(hand, setter->rotation)), 0.99999f);

  // Off again: the next frame brings the pose from before the solve back.
  setter->rotationWeight = 0.0f;
  Step();
  EXPECT_GT(std::abs(glm::dot(animator->rig.rightArm.end->transform()->rotation(), Quaternion(1, 0, 0, 0))), 0.99999f);
}

TEST_F(AnimatorIKTest, TheHeadLooksAtItsTargetByTheLookAtWeight) {
  Transform& head = *animator->rig.head->transform();
  setter->positionWeight = 0.0f;
  setter->look = {5.0f, 1.7f, 5.0f};
  setter->lookWeight = 1.0f;
  Step(2);
  EXPECT_GT(glm::dot(head.forward(), glm::normalize(Vector3(1.0f, 0.0f, 1.0f))), 0.99999f);
  setter->lookWeight = 0.5f;
  Step(2);
  EXPECT_NEAR(glm::degrees(std::acos(std::clamp(head.forward().z, -1.0f, 1.0f))), 22.5f, 0.01f);
  // Without the IK pass flag nothing is called and nothing is solved.
  animator->ikPass = false;
  const int passes = setter->passes;
  Step(2);
  EXPECT_EQ(setter->passes, passes);
  EXPECT_GT(head.forward().z, 0.99999f);
}

TEST_F(AnimatorIKTest, TheRigAndWeightsAreCopiedAndClamped) {
  GameObject* copy = Instantiate(*body);
  auto* copied = copy->GetComponent<Animator>();
  ASSERT_NE(copied->rig.rightArm.end.Get(), nullptr);
  EXPECT_EQ(copied->rig.rightArm.end->transform()->parent()->parent()->parent(), copy->transform());
  copied->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 3.0f);
  copied->SetLookAtWeight(-1.0f);
  EXPECT_EQ(copied->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 1.0f);
  EXPECT_EQ(copied->lookAtWeight(), 0.0f);
}

}  // namespace
}  // namespace platform
