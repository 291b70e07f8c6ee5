// The play-time gate for interstitials: one timer for the whole run, counting scaled time.

#include "flow/TimerController.h"

#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "platform/core/testing/SceneTest.h"

namespace game {
namespace {

using platform::GameObject;
using platform::SceneManager;
using platform::Time;

constexpr int kTimerScene = 3;

class TimerControllerTest : public platform::testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    SceneManager::RegisterScene(kTimerScene, "Timer", [this] {
      GameObject::Create("TimerController")->AddComponent<TimerController>()->targetTime = target_;
    });
  }
  static int LiveTimers() {
    int count = 0;
    for (GameObject* root : SceneManager::GetRootGameObjects(true))
      count += root->GetComponent<TimerController>() != nullptr && !root->IsDestroyRequested() ? 1 : 0;
    return count;
  }
  float target_ = 2.0f;
};

TEST_F(TimerControllerTest, ASecondTimerFromAReloadDestroysItselfAndTheFirstKeepsCounting) {
  SceneManager::LoadSceneImmediate(kTimerScene);
  Step(30);
  TimerController* first = TimerController::instance;
  ASSERT_NE(first, nullptr);
  const float started = first->startTime;
  target_ = 100.0f;  // the second one would never allow interstitials
  SceneManager::LoadScene(kTimerScene);
  Step(2);
  EXPECT_EQ(TimerController::instance.Get(), first);
  EXPECT_EQ(LiveTimers(), 1);
  EXPECT_FLOAT_EQ(first->startTime, started);
  StepSeconds(1.6f);
  EXPECT_TRUE(GameManager::CanShowInter) << "2 s after the first scene started";
}

// Interstitials are allowed once targetTime of scaled time has passed; time held at a scale
// of 0 (an ad, the settings panel) does not count, and nothing clears the flag again.
TEST_F(TimerControllerTest, InterstitialsAreAllowedAfterTargetTimeOfScaledTime) {
  SceneManager::LoadSceneImmediate(kTimerScene);
  Step();
  StepSeconds(1.0f);
  Time::timeScale = 0.0f;
  StepSeconds(5.0f);
  Time::timeScale = 1.0f;
  StepSeconds(0.9f);
  EXPECT_FALSE(GameManager::CanShowInter);
  StepSeconds(0.2f);
  EXPECT_TRUE(GameManager::CanShowInter);
  GameManager::CanShowInter = false;  // as if another level start ran: the timer sets it again
  Step();
  EXPECT_TRUE(GameManager::CanShowInter);
}

}  // namespace
}  // namespace game
