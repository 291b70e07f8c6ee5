// The animator's state machine in frames: when transitions start and end, what they blend,
// when events fire, which clock drives it, what a copy keeps, and where it runs in the frame.
#include <gtest/gtest.h>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/ui/InspectorPanels.h"
#include "tests/platform/anim/AnimatorTestSupport.h"

namespace platform {
namespace {

using anim_test::AimController;
using anim_test::EventLog;
using anim_test::SlideClip;

// Steps an animator frame by frame and checks its state machine against exact frame counts. The
// fixture puts an Animator and an EventLog on Rig, whose child Body is the object the clips move;
// a test assigns a controller, sets parameters, steps, and then reads the state names, Body's x
// position and the recorded events. Clips slide Body along x, so its position tells which clip
// plays, how far it has come and with what weight. A default step lasts kFrame, 1/60 s, so 0.1 s
// is 6 frames. Parameters take effect at the step after they are set, so the order of SetBool and
// Step matters throughout.
class AnimatorTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    rig = Make("Rig");
    body = Make("Body", rig);
    animator = rig->AddComponent<Animator>();
    events = rig->AddComponent<EventLog>();
  }
  float BodyX() const { return body->transform()->localPosition().x; }

  GameObject* rig = nullptr;
  GameObject* body = nullptr;
  Animator* animator = nullptr;
  EventLog* events = nullptr;
};

TEST_F(AnimatorTest, TransitionLastsItsDurationInFramesAndBlendsTheTwoClips) {
  struct Case {
    float duration;
    int framesInTransition;  // frames after which IsInTransition(0) is still true
  };
  // The step that starts a transition already counts toward it, and the step that completes it no
  // longer reports it. So 0.1 s, 6 frames, shows 5 frames in transition, 0.25 s shows 14, and a
  // duration of zero shows none.
  for (const Case c : {Case{0.0f, 0}, Case{0.1f, 5}, Case{0.25f, 14}}) {
    SCOPED_TRACE(c.duration);
    // Gives every case its own rig, animator and event log, so no state or parameter carries over
    // from the previous duration.
    SetUp();
    animator->controller = AimController(c.duration);
    Step(3);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->SetBool("Aiming", true);
    int inTransition = 0;
    // Frame 0 needs its own test because no transition runs before the first step. The limit of 30
    // ends the loop if a transition never finishes.
    for (int frame = 0; frame < 30 && (frame == 0 || animator->IsInTransition(0)); ++frame) {
      Step();
      if (!animator->IsInTransition(0)) break;
      ++inTransition;
      EXPECT_EQ(animator->currentStateName(), "Idle");
      EXPECT_EQ(animator->nextStateName(), "Aim");
      // Idle holds x = 0; Aim has played as long as the transition: x = 10 + 10 t.
      const float t = (inTransition) * kFrame;
      // A zero duration never reaches this division, since the loop has already left through the
      // break above.
      const float weight = t / c.duration;
      EXPECT_NEAR(animator->transitionProgress(), weight, 1e-4f);
      // For example, in the third frame of the 0.1 s case t is 0.05, the weight is 0.5, and x is
      // 0.5 * 10.5 = 5.25.
      EXPECT_NEAR(BodyX(), weight * (10.0f + 10.0f * t), 1e-3f);
    }
    EXPECT_EQ(inTransition, c.framesInTransition);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(animator->currentStateName(), "Aim");
    // Aim keeps the time it played during the blend instead of starting again: after 0.1 s, 6
    // frames, x is 10 + 10 * 0.1 = 11.
    EXPECT_NEAR(BodyX(), 10.0f + 10.0f * (c.framesInTransition + 1) * kFrame, 1e-3f);
    EXPECT_FALSE(animator->IsInTransition(1));  // only layer 0 exists
    TearDown();
  }
}

TEST_F(AnimatorTest, RunningTransitionIsNotInterruptedAndTheNextOneFollows) {
  animator->controller = AimController(0.2f);
  Step();
  animator->SetBool("Aiming", true);
  Step(3);
  ASSERT_TRUE(animator->IsInTransition(0));
  animator->SetBool("Aiming", false);  // too late: this transition runs to its end
  // With the 3 frames before, this makes 11 of the 12 frames, the last one in which the transition
  // still runs.
  Step(8);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(animator->nextStateName(), "Aim");
  Step();  // 12 frames = 0.2 s: in Aim, where "Aiming" false starts the way back
  EXPECT_EQ(animator->currentStateName(), "Aim");
  EXPECT_FALSE(animator->IsInTransition(0));
  // The way back does not begin in the frame that ends the first transition; it takes one more
  // step to start.
  Step();
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(animator->nextStateName(), "Idle");
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForTheClipAndThenForItsConditions) {
  auto controller = AimController(0.0f);
  controller->AddState("Return", SlideClip("Return", 0.5f, 5.0f, 0.0f), false);
  // Drops the transitions that came with the controller, so only the two added below can fire.
  controller->transitions.clear();
  ASSERT_TRUE(controller->AddTransition("Idle", "Return", {{"Aiming", true}}, 0.0f));
  // The exit time counts clip lengths, not seconds: 1.0 means the end of the 0.5 s clip. With no
  // conditions, the exit time alone decides.
  ASSERT_TRUE(controller->AddTransition("Return", "Idle", {}, 0.0f, 1.0f));
  animator->controller = controller;
  animator->SetBool("Aiming", true);
  Step();
  EXPECT_EQ(animator->currentStateName(), "Return");
  animator->SetBool("Aiming", false);
  // The step that entered Return already played one frame of it, so 29 more make 30 frames,
  // exactly 0.5 s, and Body has reached x = 0. The state is left one step later.
  Step(29);  // 0.5 s of Return
  EXPECT_EQ(animator->currentStateName(), "Return");
  EXPECT_FLOAT_EQ(BodyX(), 0.0f);
  Step();
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, EventsFireOncePerPassAlsoWhenOneStepJumpsOverThem) {
  auto clip = SlideClip("Loop", 1.0f, 0.0f, 1.0f);
  clip->AddEvent(0.0f, "A");
  clip->AddEvent(0.5f, "B");
  clip->AddEvent(1.0f, "C");
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Loop", clip);
  animator->controller = controller;

  // Ending at 2.1 s instead of 2.0 keeps the count clear of a loop boundary, where rounding could
  // decide whether C and A have fired.
  StepSeconds(2.1f);  // passes 0, 1, 2 of A; 0.5 and 1.5 of B; 1 and 2 of C
  EXPECT_EQ(events->Count("A"), 3);
  EXPECT_EQ(events->Count("B"), 2);
  EXPECT_EQ(events->Count("C"), 2);

  // Steps of 1/3 s jump over events; each still fires once, in clip time order.
  events->calls.clear();
  // The steps cross 2.5 (B), 3.0 (C, then A of the next pass), 3.5 (B) and 4.0 (C, A). At a loop
  // boundary the event at the clip's end comes before the one at its start.
  Step(6, 1.0f / 3.0f);  // 2.1 -> 4.1 s
  ASSERT_EQ(events->calls.size(), 6u);
  const char* const expected[] = {"B", "C", "A", "B", "C", "A"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(events->calls[i].operation, expected[i]) << i;
}

TEST_F(AnimatorTest, EventsOfAClipThatDoesNotLoopFireOnceAndTheLastOneAtItsEnd) {
  auto clip = SlideClip("Once", 0.5f, 0.0f, 1.0f);
  clip->AddEvent(0.201f, "A");
  clip->AddEvent(0.21f, "B");  // both within the 13th frame: they fire in it, A first
  clip->AddEvent(0.5f, "End");
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Once", clip, false);
  animator->controller = controller;
  // Runs far past the 0.5 s clip, so an event at the end that fired again while the last pose is
  // held would show up in the count.
  StepSeconds(3.0f);
  ASSERT_EQ(events->calls.size(), 3u);
  EXPECT_EQ(events->calls[0].operation, "A");
  EXPECT_EQ(events->calls[1].operation, "B");
  EXPECT_EQ(events->calls[2].operation, "End");
  EXPECT_EQ(events->calls[0].frame, events->calls[1].frame);
}

TEST_F(AnimatorTest, EventsOfBothClipsFireDuringATransitionAlsoOnItsLastFrame) {
  auto source = SlideClip("Aim", 1.0f, 0.0f, 1.0f);
  source->AddEvent(0.495f, "End");  // passed in the 30th frame, the transition's last
  auto destination = SlideClip("Hold", 1.0f, 1.0f, 1.0f);
  destination->AddEvent(0.0f, "Enter");
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("Go");
  controller->AddState("Aim", source, false);
  controller->AddState("Hold", destination, false);
  ASSERT_TRUE(controller->AddTransition("Aim", "Hold", {{"Go", true}}, 0.1f));
  animator->controller = controller;
  // Puts Aim at 0.4 s. The 6 frame transition then covers frames 25 to 30, and Aim's time goes
  // from 0.4833 to 0.5 in the last of them, passing the event at 0.495.
  Step(24);
  animator->SetBool("Go", true);
  Step();
  EXPECT_TRUE(animator->IsInTransition(0));
  // An event at time 0 fires in the very step that starts the transition, not when the destination
  // becomes the current state.
  ASSERT_EQ(events->Count("Enter"), 1);
  EXPECT_EQ(events->calls[0].frame, Time::frameCount);
  Step(4);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(events->Count("End"), 0);
  Step();
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_EQ(animator->currentStateName(), "Hold");
  ASSERT_EQ(events->Count("End"), 1);
  Step(60);
  EXPECT_EQ(events->Count("End"), 1);
  EXPECT_EQ(events->Count("Enter"), 1);
}

TEST_F(AnimatorTest, AnEventThatDisablesTheAnimatorEndsTheStepsOtherEvents) {
  auto clip = SlideClip("Loop", 1.0f, 0.0f, 1.0f);
  clip->AddEvent(0.1f, "Stop");
  clip->AddEvent(0.2f, "B");
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Loop", clip);
  animator->controller = controller;
  // One step of 0.3 s passes both events, so B is already due when Stop disables the animator and
  // must still be dropped.
  Step(1, 0.3f);
  EXPECT_EQ(events->Count("Stop"), 1);
  EXPECT_EQ(events->Count("B"), 0);
  Step(3, 0.3f);
  EXPECT_EQ(events->Count("B"), 0);
  // Enabled again, it starts over from the clip's beginning.
  animator->SetEnabled(true);
  // From the start, 0.15 s passes Stop at 0.1 but not B at 0.2. Had play resumed from 0.3 s, Stop
  // would not have fired a second time.
  Step(1, 0.15f);
  EXPECT_EQ(events->Count("Stop"), 2);
  EXPECT_EQ(events->Count("B"), 0);
}

TEST_F(AnimatorTest, EventWithoutReceiverIsReportedAndPlayGoesOn) {
  auto clip = SlideClip("Loop", 0.5f, 0.0f, 1.0f);
  clip->AddEvent(0.1f, "Nobody");
  clip->AddEvent(0.2f, "A");
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Loop", clip);
  animator->controller = controller;
  LogCapture log;
  // Shorter than the 0.5 s clip, so the event without a receiver is passed only once and one
  // warning is expected.
  StepSeconds(0.3f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Animator: event \"Nobody\" of clip \"Loop\" has no receiver on this object"), 1);
  EXPECT_EQ(events->Count("A"), 1);
}

TEST_F(AnimatorTest, UpdateModeChoosesScaledOrRealTime) {
  struct Case {
    AnimatorUpdateMode mode;
    bool advancesWhilePaused;
  };
  for (const Case c : {Case{AnimatorUpdateMode::Normal, false}, Case{AnimatorUpdateMode::UnscaledTime, true}}) {
    SetUp();
    animator->updateMode = c.mode;
    animator->controller = AimController(0.1f);
    Step();
    Time::timeScale = 0.0f;
    animator->SetBool("Aiming", true);
    // These 30 frames are far more than the 6 the blend needs in real time. In scaled time the
    // transition still starts, because its condition holds, but makes no progress, so Idle stays
    // the current state.
    Step(30);
    EXPECT_EQ(animator->currentStateName(), c.advancesWhilePaused ? "Aim" : "Idle");
    EXPECT_EQ(animator->IsInTransition(0), !c.advancesWhilePaused);
    Time::timeScale = 0.5f;  // half speed in scaled time: 0.1 s of blend takes 12 frames
    Step(11);
    EXPECT_EQ(animator->IsInTransition(0), !c.advancesWhilePaused);
    Step();
    EXPECT_EQ(animator->currentStateName(), "Aim");
    // The time scale is global and outlives the rig, so it is restored before the next case
    // begins.
    Time::timeScale = 1.0f;
    TearDown();
  }
}

TEST_F(AnimatorTest, ParametersFollowTheControllerAndUnknownNamesAreReported) {
  EXPECT_EQ(animator->currentStateName(), "");
  animator->controller = AimController(0.1f);
  EXPECT_FALSE(animator->GetBool("Aiming"));
  animator->SetBool("Aiming", true);
  EXPECT_TRUE(animator->GetBool("Aiming"));
  {
    LogCapture log;
    animator->SetBool("Fire", true);
    EXPECT_FALSE(animator->GetBool("Fire"));
    // Setting and reading an unknown parameter each log one entry, and the read yields false.
    EXPECT_EQ(log.Entries().size(), 2u);
  }
  // A new controller keeps the value of a parameter it shares; the state machine starts over.
  Step(20);
  auto other = AimController(0.1f);
  other->AddParameter("Fire", true);
  animator->controller = other;
  EXPECT_TRUE(animator->GetBool("Aiming"));
  EXPECT_TRUE(animator->GetBool("Fire"));
  // Twenty frames had brought the old controller to Aim, so Idle here shows the restart. It is
  // visible at once, before any step, although Aiming is still true.
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ControllerRefusesNamesThatDoNotExist) {
  LogCapture log;
  auto controller = AimController(0.1f);
  const std::size_t count = controller->transitions.size();
  EXPECT_FALSE(controller->AddTransition("Idle", "Fly", {}, 0.1f));
  EXPECT_FALSE(controller->AddTransition("Idle", "Aim", {{"Fire", true}}, 0.1f));
  EXPECT_EQ(controller->AddParameter("Aiming"), -1);
  EXPECT_FALSE(controller->SetDefaultState("Fly"));
  EXPECT_EQ(controller->transitions.size(), count);
  // The state is accepted with no clip and gets index 2, after Idle and Aim. Its negative speed is
  // raised to 0 and logged, the fifth entry after the four refused calls.
  EXPECT_EQ(controller->AddState("Back", nullptr, false, -2.0f), 2);
  EXPECT_EQ(controller->states[2].speed, 0.0f);
  EXPECT_EQ(log.Entries().size(), 5u);
}

TEST_F(AnimatorTest, ContentAddedToAPlayingControllerIsBoundAtTheNextStep) {
  auto controller = AimController(0.0f);
  animator->controller = controller;
  Step(2);
  // Builders may keep adding after they assigned the controller: states, transitions,
  // conditions and tracks; none of it may be read through stale bindings.
  auto hold = SlideClip("Hold", 1.0f, 3.0f, 3.0f);
  controller->AddParameter("Hold");
  controller->AddState("Hold", hold);
  controller->AddTransition("Idle", "Hold", {{"Hold", true}}, 0.0f);
  // Written straight into the vector, without a call to a controller method, so the animator has
  // to notice the change by itself.
  controller->transitions[0].conditions.push_back({"Hold", false});
  const_cast<AnimationClip&>(*controller->states[0].clip)
      .AddTrack("Body", AnimatedProperty::LocalScale).Key(0.0f, Vector3(2.0f));
  Step();
  EXPECT_FLOAT_EQ(body->transform()->localScale().x, 2.0f);
  animator->SetBool("Hold", true);
  Step();
  EXPECT_EQ(animator->currentStateName(), "Hold");
  EXPECT_FLOAT_EQ(BodyX(), 3.0f);
  // This time the track goes into the clip that is playing, with no change of state that could
  // cause a new binding.
  const_cast<AnimationClip&>(*hold).AddTrack("Body", AnimatedProperty::LocalScale).Key(0.0f, Vector3(5.0f));
  Step(2);
  EXPECT_FLOAT_EQ(body->transform()->localScale().x, 5.0f);
}

TEST_F(AnimatorTest, CopyKeepsControllerParametersAndSettingsAndAnimatesItsOwnChild) {
  GameObject* original = GameObject::CreateTemplate("RigTemplate");
  GameObject::Create("Body", original->transform());
  auto* source = original->AddComponent<Animator>();
  source->controller = AimController(0.0f);
  source->updateMode = AnimatorUpdateMode::UnscaledTime;
  source->speed = 2.0f;
  source->ikPass = true;
  source->SetBool("Aiming", true);

  GameObject* copy = Instantiate(*original);
  auto* copied = copy->GetComponent<Animator>();
  ASSERT_NE(copied, nullptr);
  // The copy shares the controller object with its source, while parameter values and settings are
  // its own.
  EXPECT_EQ(copied->controller.get(), source->controller.get());
  EXPECT_TRUE(copied->GetBool("Aiming"));
  EXPECT_EQ(copied->updateMode, AnimatorUpdateMode::UnscaledTime);
  EXPECT_EQ(copied->speed, 2.0f);
  EXPECT_TRUE(copied->ikPass);
  Step(2);
  EXPECT_EQ(copied->currentStateName(), "Aim");
  // Aim starts at x = 10, so a larger value shows that the copy moved its own Body, not the
  // template's.
  EXPECT_GT(copy->transform()->Find("Body")->localPosition().x, 10.0f);
  EXPECT_EQ(original->transform()->Find("Body")->localPosition().x, 0.0f);  // templates never play
}

// Sees the body's position in each callback of the frame.
class FrameWitness : public Component {
 public:
  // Must be set before the first step, since the callbacks use it without a check.
  Transform* body = nullptr;
  float seenInUpdate = -1.0f;
  float seenInIk = -1.0f;
  int ikCalls = 0;
  int ikLayer = -1;
  void Update() override { seenInUpdate = body->localPosition().x; }
  // Writes a position no clip produces. If animation ran before LateUpdate, this value would
  // survive the frame and show in Body's position.
  void LateUpdate() override { body->SetLocalPosition({-100.0f, 0.0f, 0.0f}); }
  void OnAnimatorIK(int layer) override {
    ++ikCalls;
    ikLayer = layer;
    seenInIk = body->localPosition().x;
  }
};

TEST_F(AnimatorTest, AnimationRunsAfterLateUpdateAndTheIkPassAfterThePose) {
  auto* witness = rig->AddComponent<FrameWitness>();
  witness->body = body->transform();
  animator->controller = AimController(0.0f);
  animator->SetBool("Aiming", true);
  Step(2);
  // The clip's pose overwrote LateUpdate's position; IK saw the pose; Update the last frame's.
  EXPECT_NEAR(BodyX(), 10.0f + 20.0f * kFrame, 1e-3f);
  // Update runs before animation, so in the second step it still sees the first frame's pose, 10 +
  // 10/60, while Body ends the step at 10 + 20/60.
  EXPECT_NEAR(witness->seenInUpdate, 10.0f + 10.0f * kFrame, 1e-3f);
  EXPECT_EQ(witness->ikCalls, 0);  // no IK pass unless asked for
  animator->ikPass = true;
  Step();
  EXPECT_EQ(witness->ikCalls, 1);
  EXPECT_EQ(witness->ikLayer, 0);
  EXPECT_FLOAT_EQ(witness->seenInIk, BodyX());
}

TEST_F(AnimatorTest, AnimatorsRegisterWithTheServiceWhileActiveAndEnabled) {
  // Its inspector panel (state, transition, parameters) is registered with the animator code.
  EXPECT_NE(FindInspectorPanel(typeid(Animator)), nullptr);
  ASSERT_NE(AnimationSystem::Current(), nullptr);
  EXPECT_EQ(AnimationSystem::Current()->AnimatorCount(), 1);
  // Deactivating the object takes the animator off the list at once, without a step, and
  // activating it again puts it back.
  rig->SetActive(false);
  EXPECT_EQ(AnimationSystem::Current()->AnimatorCount(), 0);
  rig->SetActive(true);
  Destroy(rig);
  Step();
  EXPECT_EQ(AnimationSystem::Current()->AnimatorCount(), 0);
}

}  // namespace
}  // namespace platform
