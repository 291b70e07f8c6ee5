// What each kind of track writes, found by path below the animator, and how it interpolates.
#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/Slerp.h"
#include "platform/core/Log.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "tests/platform/anim/AnimatorTestSupport.h"

namespace platform {
namespace {

// Checks what animation tracks write to a small hierarchy, Rig above Body above Arm, at chosen
// times of a clip. The fixture builds the objects and an empty clip of one second; most tests add
// tracks to that clip, let PlayUntil put an animator on the rig and step it, then read back
// transforms, flags, colours or log entries. Others sample a track or the slerp function directly,
// or build a controller with two states to see how clips blend. Expected values often lie half way
// between two keys, where they differ from both.
class AnimationTrackTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    rig = Make("Rig");
    arm = Make("Arm", Make("Body", rig));
    clip = std::make_shared<AnimationClip>();
    clip->name = "Pose";
    clip->length = 1.0f;
  }
  /// Plays `clip` in a single state and runs to `seconds` in steps of 1/4 s.
  Animator* PlayUntil(float seconds) {
    // Call this once per test, after the tracks are added, because each call puts another Animator
    // on the rig. The state does not loop, so stepping beyond the clip's end keeps the last pose.
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Pose", clip, false);
    auto* animator = rig->AddComponent<Animator>();
    animator->controller = controller;
    // Adding 0.5 before the cast rounds to the nearest step count instead of cutting off: 0.5 s
    // gives 2.5, which becomes 2 steps.
    Step(static_cast<int>(seconds * 4.0f + 0.5f), 0.25f);
    return animator;
  }

  GameObject* rig = nullptr;
  GameObject* arm = nullptr;
  std::shared_ptr<AnimationClip> clip;
};

TEST_F(AnimationTrackTest, TransformTracksInterpolateAndRotationsSlerp) {
  clip->AddTrack("Body/Arm", AnimatedProperty::LocalPosition).Key(0.0f, Vector3(0, 0, 0)).Key(1.0f, Vector3(4, 2, 0));
  clip->AddTrack("Body/Arm", AnimatedProperty::LocalRotation)
      .KeyEuler(0.0f, Vector3(0, 0, 0))
      .KeyEuler(1.0f, Vector3(0, 90, 0));
  clip->AddTrack("Body/Arm", AnimatedProperty::LocalScale).Key(0.0f, Vector3(1.0f)).Key(1.0f, Vector3(3.0f));
  PlayUntil(0.5f);
  const Transform& t = *arm->transform();
  EXPECT_NEAR(glm::distance(t.localPosition(), Vector3(2, 1, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(t.localScale(), Vector3(2.0f)), 0.0f, 1e-5f);
  // Slerp turns at a constant rate: half way is 45 degrees (a lerp of the quaternions is too).
  EXPECT_NEAR(t.localEulerAngles().y, 45.0f, 1e-3f);
  Step(8, 0.25f);  // past the end: the last key holds
  EXPECT_NEAR(glm::distance(t.localPosition(), Vector3(4, 2, 0)), 0.0f, 1e-5f);
}

TEST_F(AnimationTrackTest, RotationSlerpsAtConstantRateAlongTheShorterArc) {
  AnimationTrack track;
  track.property = AnimatedProperty::LocalRotation;
  track.KeyEuler(0.0f, Vector3(0, 0, 0)).KeyEuler(1.0f, Vector3(0, 120, 0));
  track.KeyEuler(2.0f, Vector3(0, 350, 0));  // from 120 to 350 the short way is -130 degrees
  // The sampled Vector4 stores the quaternion as x, y, z, w, while the Quaternion constructor
  // takes w first.
  const auto yaw = [&](float time) {
    const Vector4 q = track.Sample(time);
    return EulerAngles(Quaternion(q.w, q.x, q.y, q.z)).y;
  };
  EXPECT_NEAR(yaw(0.25f), 30.0f, 1e-3f);  // a normalised lerp would give about 25.9
  // Half way along the short arc is 120 - 65 = 55; interpolating the angles as plain numbers would
  // give (120 + 350) / 2 = 235.
  EXPECT_NEAR(yaw(1.5f), 55.0f, 1e-3f);   // not 235
}

TEST(SlerpTest, MatchesTheReferenceSlerpOverEveryAngle) {
  // Pairs from nearly equal to nearly opposite, on several axes, across the whole interval.
  std::vector<float> angles = {0.01f, 0.1f, 0.5f, 2.0f};
  for (int degrees = 0; degrees <= 359; degrees += 7) angles.push_back(static_cast<float>(degrees));
  for (const float angle : angles) {
    const Quaternion a = Euler(Vector3(10.0f, 20.0f, 0.0f));
    // The second rotation is the first times a relative turn, so the arc between the two depends
    // on that turn alone.
    const Quaternion b = a * Euler(Vector3(angle * 0.3f, angle, 0.0f));
    // The step 0.125 is exact in binary, so the loop hits t = 1 exactly and covers nine values,
    // both ends included.
    for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
      const Quaternion ours = anim_detail::Slerp(a, b, t);
      const Quaternion reference = glm::slerp(a, b, t);
      // A quaternion and its negative are the same rotation, so the absolute dot product accepts
      // either sign.
      EXPECT_NEAR(std::abs(glm::dot(ours, reference)), 1.0f, 1e-6f) << angle << " " << t;
      EXPECT_NEAR(glm::length(ours), 1.0f, 1e-5f);
    }
  }
}

TEST_F(AnimationTrackTest, ActiveFlagStepsAtItsKeys) {
  // A flag has no value in between: 0.5 s still shows the key at 0, 0.75 s the one at 0.6, and 1.0
  // s the one at 0.9. Switching the arm off does not stop the animator, which sits on the rig
  // above it.
  clip->AddTrack("Body/Arm", AnimatedProperty::Active).Key(0.0f, true).Key(0.6f, false).Key(0.9f, true);
  auto* animator = PlayUntil(0.5f);
  EXPECT_TRUE(arm->activeSelf());
  Step(1, 0.25f);  // 0.75
  EXPECT_FALSE(arm->activeSelf());
  Step(1, 0.25f);  // 1.0
  EXPECT_TRUE(arm->activeSelf());
  EXPECT_EQ(animator->currentStateName(), "Pose");
}

TEST_F(AnimationTrackTest, ImageColourAndRendererColourOverride) {
  auto* image = arm->AddComponent<Image>();
  auto* renderer = rig->AddComponent<MeshRenderer>();
  renderer->sharedMaterials = {MakeMaterial("Skin", Vector4(1, 0, 0, 1)), MakeMaterial("Cloth", Vector4(0, 0, 1, 1))};
  auto* skinned = arm->AddComponent<SkinnedMeshRenderer>();
  skinned->sharedMaterials = renderer->sharedMaterials;
  clip->AddTrack("Body/Arm", AnimatedProperty::ImageColor).Key(0.0f, Vector4(1, 1, 1, 1)).Key(1.0f, Vector4(1, 1, 1, 0));
  // Fades only the second material slot of the renderer, every slot of the skinned one.
  clip->AddTrack("", AnimatedProperty::MaterialColor, 1).Key(0.0f, Vector4(0, 0, 1, 1)).Key(1.0f, Vector4(0, 0, 1, 0));
  // No slot is given here, so the track writes to all slots; red goes from 1 to 0 and reads 0.5 in
  // both at half time.
  clip->AddTrack("Body/Arm", AnimatedProperty::MaterialColor).Key(0.0f, Vector4(1, 1, 0, 1)).Key(1.0f, Vector4(0, 1, 0, 1));
  PlayUntil(0.5f);
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  // A slot that no track addresses must have no override entry at all, not one holding the
  // material's own colour.
  EXPECT_EQ(renderer->colorOverride.Find(0), nullptr);
  ASSERT_NE(renderer->colorOverride.Find(1), nullptr);
  EXPECT_FLOAT_EQ(renderer->colorOverride.Find(1)->a, 0.5f);
  for (int slot : {0, 1}) {
    ASSERT_NE(skinned->colorOverride.Find(slot), nullptr);
    EXPECT_FLOAT_EQ(skinned->colorOverride.Find(slot)->r, 0.5f);
  }
  // The shared materials are untouched: the override is the renderer's own.
  EXPECT_EQ(renderer->sharedMaterials[1]->color, Vector4(0, 0, 1, 1));
}

TEST_F(AnimationTrackTest, MissingObjectsOrComponentsSkipTheirTrackOnly) {
  clip->AddTrack("Body/Leg", AnimatedProperty::LocalPosition).Key(0.0f, Vector3(1.0f));
  clip->AddTrack("Body/Arm", AnimatedProperty::ImageColor).Key(0.0f, Vector4(1.0f));
  clip->AddTrack("Body/Arm", AnimatedProperty::LocalPosition).Key(0.0f, Vector3(0, 5, 0)).Key(1.0f, Vector3(0, 7, 0));
  LogCapture log;
  PlayUntil(0.5f);
  EXPECT_FLOAT_EQ(arm->transform()->localPosition().y, 6.0f);
  int warnings = 0;
  for (const LogEntry& entry : log.Entries()) warnings += entry.level == LogLevel::Warning;
  // One warning is for the missing Leg and one for the missing Image on Arm. Two steps were
  // played, so a warning per frame would give four.
  EXPECT_EQ(warnings, 2);
}

TEST_F(AnimationTrackTest, PropertyOfOnlyOneClipBlendsWithItsRestValue) {
  // Set before the animator exists, so this is the rest value that stands in wherever a clip has
  // no track for the scale.
  arm->transform()->SetLocalScale(Vector3(2.0f));
  auto grow = std::make_shared<AnimationClip>();
  grow->name = "Grow";
  grow->AddTrack("Body/Arm", AnimatedProperty::LocalScale).Key(0.0f, Vector3(4.0f));
  auto idle = std::make_shared<AnimationClip>();
  idle->name = "Idle";
  idle->AddTrack("Body", AnimatedProperty::LocalPosition).Key(0.0f, Vector3(0.0f));
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("Grow");
  controller->AddState("Idle", idle);
  controller->AddState("Grow", grow);
  controller->AddTransition("Idle", "Grow", {{"Grow", true}}, 1.0f);
  auto* animator = rig->AddComponent<Animator>();
  animator->controller = controller;
  Step();
  EXPECT_FLOAT_EQ(arm->transform()->localScale().x, 2.0f);  // Idle leaves the arm alone
  animator->SetBool("Grow", true);
  // Two steps are 0.5 s of a 1 s transition, so the weight is 0.5 and the scale is 2 + 0.5 * (4 -
  // 2) = 3.
  Step(2, 0.25f);
  EXPECT_FLOAT_EQ(arm->transform()->localScale().x, 3.0f);  // half way from rest 2 to 4
}

TEST_F(AnimationTrackTest, KeysStaySortedAndEventsStayInsideTheClip) {
  AnimationTrack track;
  // The keys arrive out of order and the time 1.0 comes twice: the later key replaces the earlier
  // one, leaving two keys.
  track.Key(1.0f, Vector3(1.0f)).Key(0.0f, Vector3(0.0f)).Key(1.0f, Vector3(2.0f));
  ASSERT_EQ(track.keys.size(), 2u);
  EXPECT_EQ(track.keys[0].time, 0.0f);
  EXPECT_EQ(track.keys[1].value.x, 2.0f);
  LogCapture log;
  track.Key(std::nanf(""), Vector3(5.0f));
  EXPECT_EQ(track.keys.size(), 2u);
  // Event times are clamped to the clip's range of 0 to 1 s, so 3.0 becomes 1.0 and -1.0 becomes
  // 0.0. Each clamp logs one entry, as does the refused NaN key, which makes three.
  clip->AddEvent(3.0f, "Late");
  clip->AddEvent(-1.0f, "Early");
  EXPECT_EQ(clip->events.front().operation, "Early");
  EXPECT_EQ(clip->events.front().time, 0.0f);
  EXPECT_EQ(clip->events.back().time, 1.0f);
  EXPECT_EQ(log.Entries().size(), 3u);
}

}  // namespace
}  // namespace platform
