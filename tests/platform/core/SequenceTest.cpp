// Timed sequences and delayed calls on the scheduler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/testing/SceneTest.h"

namespace platform {
namespace {

// Test component whose coroutines leave their trace in log, fired or flag, so a test can read the
// order and number of resumptions without looking into the scheduler. Several tests compare the
// whole log, so an extra entry here breaks them.
class Steps : public Component {
 public:
  std::vector<std::string> log;
  int fired = 0;
  bool flag = false;

  // Everything up to the co_await runs as soon as the sequence is started. The second entry
  // carries the frame count at the moment of resumption, which lets a test tell exactly which
  // frame the wait ended in.
  Sequence Waits(float seconds) {
    log.push_back("begin");
    co_await Wait(seconds);
    log.push_back("after " + std::to_string(Time::frameCount));
  }
  // Has no end of its own, so it runs until something stops it. The count rises after the wait, so
  // starting it adds nothing and each later frame adds one.
  Sequence Counter() {
    for (;;) {
      co_await NextFrame();
      ++fired;
    }
  }
  Sequence Inner() {
    log.push_back("inner begin");
    co_await NextFrame();
    log.push_back("inner end");
  }
  Sequence Outer() {
    log.push_back("outer begin");
    co_await Inner();
    log.push_back("outer end");
  }
  // The condition reads flag through this each time it is evaluated, so the component has to
  // outlive the sequence.
  Sequence UntilFlag() {
    co_await WaitUntil([this] { return flag; });
    log.push_back("flag seen");
  }
  // The name passed to StopSequence must match the one given to StartSequence, here "Self"; under
  // another name the sequence would carry on to its last entry.
  Sequence StopsItself() {
    log.push_back("before stop");
    StopSequence("Self");
    co_await NextFrame();
    log.push_back("after stop");
  }
  Sequence AfterPhysics() {
    co_await NextFixedStep();
    log.push_back("fixed");
  }
  void Fire() { ++fired; }
  // Registers Fire under the string that Invoke, InvokeRepeating and CancelInvoke are given.
  void Visit(Visitor& v) override { v.Operation("Fire", [this] { Fire(); }); }
};

// Writes the physics phases into the same log the sequence writes to, so a single vector shows
// their relative order. The Steps pointer is borrowed and must stay valid while the service
// receives steps.
class PhysicsLog : public EngineService {
 public:
  explicit PhysicsLog(Steps* steps) : steps_(steps) {}
  void FixedStep(float) override { steps_->log.push_back("physics"); }
  void AfterFixedStep() override { steps_->log.push_back("callbacks"); }

 private:
  Steps* steps_;
};

class SequenceTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    object = Make("runner");
    steps = object->AddComponent<Steps>();
  }
  GameObject* object = nullptr;
  Steps* steps = nullptr;
};

TEST_F(SequenceTest, FirstStepRunsAtOnceAndWaitsCountScaledTime) {
  steps->StartSequence("Waits", steps->Waits(0.5f));
  EXPECT_EQ(steps->log, (std::vector<std::string>{"begin"}));
  StepSeconds(0.45f);
  EXPECT_EQ(steps->log.size(), 1u);
  // A frame of 1/60 s now counts as 1/30 s, so two frames add about 0.067 s and pass the 0.5 s
  // mark. Unscaled they would add only 0.033 s and the wait would still be pending.
  Time::timeScale = 2.0f;  // the remaining 0.05 s pass in about 0.025 s of real time
  Step(2);
  ASSERT_EQ(steps->log.size(), 2u);
}

TEST_F(SequenceTest, TimeScaleZeroHoldsWaitsAndFixedSteps) {
  class FixedCounter : public Component {
   public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  auto* fixed = object->AddComponent<FixedCounter>();
  steps->StartSequence("Waits", steps->Waits(0.1f));
  Step();
  Time::timeScale = 0.0f;
  // Taken after a frame at normal speed, so only fixed steps that run while time is held can
  // change it.
  const int fixedBefore = fixed->steps;
  // Twenty times the wait in real time, yet none of it counts at scale zero.
  StepSeconds(2.0f);
  EXPECT_EQ(steps->log.size(), 1u);
  EXPECT_EQ(fixed->steps, fixedBefore);
  EXPECT_FLOAT_EQ(Time::deltaTime, 0.0f);
  EXPECT_GT(Time::unscaledDeltaTime, 0.0f);
  Time::timeScale = 1.0f;
  StepSeconds(0.2f);
  EXPECT_EQ(steps->log.size(), 2u);
  EXPECT_GT(fixed->steps, fixedBefore);
}

TEST_F(SequenceTest, ZeroWaitAndNextFrameResumeInTheFollowingFrame) {
  steps->StartSequence("Waits", steps->Waits(0.0f));
  // Read in the same frame as the start, so started + 1 is the very next frame: a zero wait still
  // gives up the rest of the current one.
  const auto started = Time::frameCount;
  Step();
  ASSERT_EQ(steps->log.size(), 2u);
  EXPECT_EQ(steps->log[1], "after " + std::to_string(started + 1));
  steps->StartSequence("Counter", steps->Counter());
  Step(3);
  EXPECT_EQ(steps->fired, 3);
}

TEST_F(SequenceTest, StoppingByNameStopsEveryInstanceAndNoOther) {
  steps->StartSequence("Counter", steps->Counter());
  steps->StartSequence("Counter", steps->Counter());
  steps->StartSequence("Other", steps->Counter());
  EXPECT_EQ(steps->RunningSequenceCount("Counter"), 2);
  Step();
  // One frame resumes both "Counter" instances and "Other", which makes 3. After the stop, two
  // frames of "Other" alone bring the total to 5.
  EXPECT_EQ(steps->fired, 3);
  steps->StopSequence("Counter");
  EXPECT_EQ(steps->RunningSequenceCount("Counter"), 0);
  Step(2);
  EXPECT_EQ(steps->fired, 5);  // only "Other" goes on
  steps->StopAllSequences();
  Step();
  EXPECT_EQ(steps->fired, 5);
}

TEST_F(SequenceTest, ASequenceCanStopItself) {
  steps->StartSequence("Self", steps->StopsItself());
  Step(2);
  EXPECT_EQ(steps->log, (std::vector<std::string>{"before stop"}));
  EXPECT_EQ(steps->RunningSequenceCount("Self"), 0);
}

TEST_F(SequenceTest, DeactivationAndDisablingStopSequencesForGood) {
  steps->StartSequence("Counter", steps->Counter());
  Step();
  object->SetActive(false);
  object->SetActive(true);
  Step(2);
  EXPECT_EQ(steps->fired, 1);  // gone, not paused
  steps->StartSequence("Counter", steps->Counter());
  // The restarted sequence has not passed its first wait yet, so a total still at 1 shows that
  // disabling ended it before it counted.
  steps->SetEnabled(false);
  steps->SetEnabled(true);
  Step();
  EXPECT_EQ(steps->fired, 1);
}

TEST_F(SequenceTest, DestroyStopsSequencesAndStartingOnAnInactiveComponentDoesNothing) {
  steps->StartSequence("Counter", steps->Counter());
  // Only marks the object for removal: it stays alive for the rest of the frame, so a sequence
  // that is due still gets its turn.
  Destroy(object);
  Step();  // destroyed at the end of this frame, after its sequence ran once
  EXPECT_EQ(ObjectTable::LiveCount(), 0);
  Step();  // nothing left to resume, nothing dangles

  GameObject* sleeping = Make("sleeping");
  auto* idle = sleeping->AddComponent<Steps>();
  sleeping->SetActive(false);
  LogCapture capture;
  Log::SetEcho(false);
  idle->StartSequence("Waits", idle->Waits(0.0f));
  Log::SetEcho(true);
  // Not even "begin" was logged. Calling Waits merely creates the sequence; its body is entered by
  // a successful StartSequence.
  EXPECT_TRUE(idle->log.empty());
  EXPECT_EQ(capture.Entries().size(), 1u);
}

TEST_F(SequenceTest, NestedSequenceRunsInsideItsParent) {
  steps->StartSequence("Outer", steps->Outer());
  EXPECT_EQ(steps->log, (std::vector<std::string>{"outer begin", "inner begin"}));
  // A single frame finishes Inner and carries on with Outer, so returning from a nested sequence
  // costs no extra frame.
  Step();
  EXPECT_EQ(steps->log,
            (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
  EXPECT_EQ(steps->RunningSequenceCount("Outer"), 0);

  steps->log.clear();
  steps->StartSequence("Outer", steps->Outer());
  steps->StopSequence("Outer");  // stops the nested one with it
  Step();
  EXPECT_EQ(steps->log, (std::vector<std::string>{"outer begin", "inner begin"}));
}

TEST_F(SequenceTest, WaitUntilChecksEachFrame) {
  steps->StartSequence("Until", steps->UntilFlag());
  Step(3);
  EXPECT_TRUE(steps->log.empty());
  steps->flag = true;
  Step();
  EXPECT_EQ(steps->log, (std::vector<std::string>{"flag seen"}));
}

TEST_F(SequenceTest, NextFixedStepResumesAfterThePhysicsStepAndItsCallbacks) {
  Engine::AddService<PhysicsLog>(steps);
  steps->StartSequence("Fixed", steps->AfterPhysics());
  Step();  // 1/60 s: no fixed step yet
  EXPECT_TRUE(steps->log.empty());
  // Two frames add up to about 0.033 s, enough for exactly one fixed step. The sequence must come
  // last, so that it sees the results of the step and of its callbacks.
  Step();
  EXPECT_EQ(steps->log, (std::vector<std::string>{"physics", "callbacks", "fixed"}));
}

TEST_F(SequenceTest, InvokeCallsTheOperationByNameAfterItsDelay) {
  steps->Invoke("Fire", 0.1f);
  EXPECT_TRUE(steps->IsInvoking("Fire"));
  StepSeconds(0.08f);
  EXPECT_EQ(steps->fired, 0);
  // 0.13 s have passed in all, beyond the 0.1 s delay. A single Invoke is then used up, so nothing
  // is pending under any name.
  StepSeconds(0.05f);
  EXPECT_EQ(steps->fired, 1);
  EXPECT_FALSE(steps->IsInvoking());

  steps->Invoke("Fire", 0.05f);
  // Cancelled before it is due, so the 0.1 s that follow leave the count at 1.
  steps->CancelInvoke("Fire");
  StepSeconds(0.1f);
  EXPECT_EQ(steps->fired, 1);

  steps->InvokeRepeating("Fire", 0.0f, 0.1f);
  StepSeconds(0.35f);
  EXPECT_EQ(steps->fired, 1 + 4);  // at 0, 0.1, 0.2 and 0.3 s
  steps->CancelInvoke();
  StepSeconds(0.2f);
  EXPECT_EQ(steps->fired, 5);
}

TEST_F(SequenceTest, InvokeOfAMissingOperationWarnsOnce) {
  // The unknown name is not reported here but when the call comes due, which is why the capture
  // can be set up afterwards. With no delay and no interval it would be due again in each of the
  // three frames; a single warning shows that the first failure drops it.
  steps->InvokeRepeating("NoSuchThing", 0.0f, 0.0f);
  LogCapture capture;
  Log::SetEcho(false);
  Step(3);
  Log::SetEcho(true);
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].level, LogLevel::Warning);
  EXPECT_EQ(capture.Entries()[0].context, "runner");
  EXPECT_FALSE(steps->IsInvoking());
}

}  // namespace
}  // namespace platform
