// The frame-time split: a service's fixed step counts as physics and not as logic, a behaviour's
// update as logic; shown values start at the first frame's and then follow slowly.

#include "platform/core/FrameTimes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/testing/SceneTest.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

class SlowStep final : public EngineService {
 public:
  void FixedStep(float) override { std::this_thread::sleep_for(20ms); }
};

class SlowUpdate final : public Behaviour {
 public:
  void Update() override { std::this_thread::sleep_for(20ms); }
};

class FrameTimesTest : public testing::SceneTest {};

TEST_F(FrameTimesTest, FixedStepsCountAsPhysicsAndUpdatesAsLogic) {
  Engine::AddService<SlowStep>();
  Step(1, 0.02f);  // exactly one fixed step
  EXPECT_GE(FrameTimes::LastPhysicsMs(), 20.0);
  EXPECT_LT(FrameTimes::LastLogicMs(), FrameTimes::LastPhysicsMs()) << "the step is not counted twice";

  Engine::Reset();
  Make("Slow")->AddComponent<SlowUpdate>();
  Step(1, 0.01f);  // no fixed step
  EXPECT_GE(FrameTimes::LastLogicMs(), 20.0);
  EXPECT_EQ(FrameTimes::LastPhysicsMs(), 0.0);
}

TEST_F(FrameTimesTest, ShownValuesStartAtTheFirstFrameAndFollowSlowly) {
  FrameTimes::RecordDrawing(0.010);
  EXPECT_DOUBLE_EQ(FrameTimes::DrawingMs(), 10.0);
  FrameTimes::RecordDrawing(0.040);
  EXPECT_DOUBLE_EQ(FrameTimes::LastDrawingMs(), 40.0);
  EXPECT_DOUBLE_EQ(FrameTimes::DrawingMs(), 10.0 + 30.0 * FrameTimes::kSmoothing);
  FrameTimes::RecordFrame(0.001, 0.0, 1.0 / 50.0);
  EXPECT_DOUBLE_EQ(FrameTimes::FramesPerSecond(), 50.0);
  FrameTimes::ResetStatics();
  EXPECT_EQ(FrameTimes::FramesPerSecond(), 0.0);
}

}  // namespace
}  // namespace platform
