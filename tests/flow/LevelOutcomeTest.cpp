// The four timed sequences of a level's end: grace before a loss, win, loss, and the reload.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "tests/flow/GameFlowTest.h"

namespace game {
namespace {

using platform::ProgressionStatus;
using platform::Store;
using testing::GameFlowTest;

// The tests load a level, step past the frame that starts an ending, then move game time to just
// before and just after a due moment. Checking both sides brackets each delay, so a shift either
// way fails.
class LevelOutcomeTest : public GameFlowTest {
 protected:
  /// Starts a level with one enemy and fires the last rocket.
  void PlayUntilOutOfRockets() {
    // The zero goes in after StartGame, and the second Step is the frame that notices it and
    // starts the grace period, so callers count their seconds from here.
    LoadLevel(1);
    Step();
    Manager().StartGame();
    GameManager::RocketsLeft = 0;
    Step();
  }
};

TEST_F(LevelOutcomeTest, WinShowsConfettiBackingAndPanelOnTimeThenAdvancesTheStage) {
  // World 1, sub-stage 3, progress 3: not the last sub-stage, so the win raises the last two to 4
  // and leaves World at 1.
  SetStage(1, 3, 3);
  LoadLevel(1);
  Step();
  GameManager& manager = Manager();
  manager.StartGame();
  KillAllEnemies();
  Step();  // the win rule fires here
  EXPECT_TRUE(Shown(manager.Confetti));
  StepGameSeconds(2.55);
  EXPECT_FALSE(Shown(manager.WinBackingFade));
  StepGameSeconds(0.1);
  EXPECT_TRUE(Shown(manager.WinBackingFade));
  EXPECT_FALSE(Shown(manager.WinPanel));
  EXPECT_EQ(Store::GetInt("SubStage"), 3) << "counters advance with the panel, not before";
  StepGameSeconds(0.9);
  EXPECT_TRUE(Shown(manager.WinPanel));
  EXPECT_EQ(Store::GetInt("Progress"), 4);
  EXPECT_EQ(Store::GetInt("SubStage"), 4);
  EXPECT_EQ(Store::GetInt("World"), 1);
  // The complete event names the stage just won, the same string as the start event.
  EXPECT_EQ(ProgressionEvents(ProgressionStatus::Start), std::vector<std::string>{"World1/Stage3"});
  EXPECT_EQ(ProgressionEvents(ProgressionStatus::Complete), std::vector<std::string>{"World1/Stage3"});
  EXPECT_TRUE(ProgressionEvents(ProgressionStatus::Fail).empty());
  EXPECT_FALSE(GameManager::LevelFailed);
}

TEST_F(LevelOutcomeTest, WinningTheLastStageOfAWorldWrapsTheCounters) {
  struct Case {
    int world, subStage, progress;
    int nextWorld, nextSubStage;
  };
  // A world has seven stages, so progress is (world - 1) * 7 + subStage, as in 2 * 7 + 2 = 16 for
  // World3/Stage2. After the last stage of World6 the world returns to 1, while progress goes on
  // from 42 to 43.
  for (const Case& c : {Case{1, 7, 7, 2, 1}, Case{6, 7, 42, 1, 1}, Case{3, 2, 16, 3, 3}, Case{6, 6, 41, 6, 7}}) {
    // gtest runs SetUp before the body and TearDown after it, so these calls come on top: the
    // fixture must bear two SetUps in a row and two TearDowns in a row.
    SetUp();
    SetStage(c.world, c.subStage, c.progress);
    // With no enemies the win begins on the first Step, without StartGame; 3.6 s is then past the
    // panel, when the counters change.
    LoadLevel(0);
    Step();
    StepGameSeconds(3.6);
    EXPECT_EQ(Store::GetInt("World"), c.nextWorld) << "from World" << c.world << "/Stage" << c.subStage;
    EXPECT_EQ(Store::GetInt("SubStage"), c.nextSubStage) << "from World" << c.world << "/Stage" << c.subStage;
    EXPECT_EQ(Store::GetInt("Progress"), c.progress + 1);
    TearDown();
  }
}

TEST_F(LevelOutcomeTest, CountersAtTheIntegerMaximumSaturateOrWrapWithoutOverflow) {
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    int world, subStage, progress;
    // Written out because progress + 1 would overflow in the test itself for kMax.
    int nextWorld, nextSubStage, nextProgress;
  };
  // Progress stays at the maximum, World kMax goes to 1, and SubStage kMax counts as a last stage,
  // so World2 moves on to World3/Stage1.
  for (const Case& c : {Case{1, 3, kMax, 1, 4, kMax}, Case{kMax, 7, 5, 1, 1, 6}, Case{2, kMax, 5, 3, 1, 6}}) {
    SetUp();
    SetStage(c.world, c.subStage, c.progress);
    LoadLevel(0);
    Step();
    StepGameSeconds(3.6);
    EXPECT_EQ(Store::GetInt("World"), c.nextWorld) << "from World" << c.world << "/Stage" << c.subStage;
    EXPECT_EQ(Store::GetInt("SubStage"), c.nextSubStage) << "from World" << c.world << "/Stage" << c.subStage;
    EXPECT_EQ(Store::GetInt("Progress"), c.nextProgress) << "from Progress " << c.progress;
    GameManager::LoadNextStage = true;
    StepGameSeconds(1.3);
    Step();
    EXPECT_EQ(Manager().LevelText->text, "LEVEL" + std::to_string(c.nextProgress));
    TearDown();
  }
}

TEST_F(LevelOutcomeTest, LateWinInsideTheGracePeriodWins) {
  PlayUntilOutOfRockets();
  GameManager& manager = Manager();
  EXPECT_EQ(manager.FailCheckOnce, 1);
  // 2.5 s is still inside the grace period, which is over by 3.1 s in the next test. The 5 s
  // further down run well past that end, so a loss left pending would show.
  StepGameSeconds(2.5);
  KillAllEnemies();  // the last rocket lands
  Step();
  EXPECT_TRUE(GameManager::LevelCompleted);
  StepGameSeconds(5.0);
  EXPECT_FALSE(GameManager::LevelFailed);
  EXPECT_FALSE(Shown(manager.OutOfAmmo));
  EXPECT_FALSE(Shown(manager.LosePanel));
  EXPECT_TRUE(Shown(manager.WinPanel));
  EXPECT_FLOAT_EQ(GameManager::RewardCoins, 125.0f);
  EXPECT_TRUE(ProgressionEvents(ProgressionStatus::Fail).empty());
  EXPECT_EQ(CountEvents(LevelEventKind::Loss), 0);
}

TEST_F(LevelOutcomeTest, WinAfterTheGracePeriodStaysLost) {
  PlayUntilOutOfRockets();
  GameManager& manager = Manager();
  StepGameSeconds(3.1);
  EXPECT_TRUE(GameManager::LevelFailed);
  EXPECT_FLOAT_EQ(GameManager::RewardCoins, 50.0f);
  EXPECT_TRUE(Shown(manager.OutOfAmmo));
  KillAllEnemies();  // too late
  // 3.1 + 4.0 = 7.1 s since the last rocket, past the 6.5 s at which the lose panel is due.
  StepGameSeconds(4.0);
  EXPECT_FALSE(GameManager::LevelCompleted);
  EXPECT_FALSE(Shown(manager.Confetti));
  EXPECT_TRUE(Shown(manager.LosePanel));
  EXPECT_FALSE(Shown(manager.WinPanel));
  EXPECT_EQ(ProgressionEvents(ProgressionStatus::Fail), std::vector<std::string>{"World1/Stage1"});
  EXPECT_TRUE(ProgressionEvents(ProgressionStatus::Complete).empty());
  EXPECT_EQ(Store::GetInt("SubStage"), 1) << "a loss leaves the counters";
  EXPECT_EQ(Store::GetInt("Progress"), 1);
}

TEST_F(LevelOutcomeTest, LosePanelShowsSixAndAHalfSecondsAfterTheLastLaunch) {
  PlayUntilOutOfRockets();
  GameManager& manager = Manager();
  StepGameSeconds(6.4);
  EXPECT_TRUE(Shown(manager.LoseBackingFade));
  EXPECT_FALSE(Shown(manager.LosePanel));
  StepGameSeconds(0.2);
  EXPECT_TRUE(Shown(manager.LosePanel));
}

TEST_F(LevelOutcomeTest, InterstitialIsAskedForOnlyOnceItsTimerAllowsIt) {
  struct Case {
    bool canShowInter;
    bool win;
  };
  for (const Case& c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
    SetUp();
    GameManager::CanShowInter = c.canShowInter;
    if (c.win) {
      LoadLevel(0);
      Step();
    } else {
      // Both branches must reach the wait in the frame their sequence begins, so the loss first
      // runs through its grace period; otherwise the 2.45 s would count from the last rocket.
      PlayUntilOutOfRockets();
      while (!GameManager::LevelFailed) Step();  // the loss sequence starts in this frame
    }
    StepGameSeconds(2.45);
    EXPECT_FALSE(AdsManager::ShowFSAd) << "not before 2.5 s";
    StepGameSeconds(0.1);
    EXPECT_EQ(AdsManager::ShowFSAd, c.canShowInter) << (c.win ? "win" : "loss");
    TearDown();
  }
}

TEST_F(LevelOutcomeTest, AdFreezeHoldsTheWinSequence) {
  LoadLevel(0);
  Step();
  GameManager& manager = Manager();
  StepGameSeconds(1.0);
  GameManager::AdFreeze = true;
  StepSeconds(2.0);  // real time passes, game time does not
  EXPECT_FALSE(Shown(manager.WinBackingFade));
  GameManager::AdFreeze = false;
  Step();
  // 1.0 + 1.45 = 2.45 s of game time; had the frozen 2 s counted, the total would be 4.45 s and
  // the backing already visible.
  StepGameSeconds(1.45);
  EXPECT_FALSE(Shown(manager.WinBackingFade)) << "still 0.1 s of game time to go";
  StepGameSeconds(0.2);
  EXPECT_TRUE(Shown(manager.WinBackingFade));
}

TEST_F(LevelOutcomeTest, ReloadAfterAWinStartsTheNextStageWithFreshState) {
  LoadLevel(1);
  Step();
  Manager().StartGame();
  KillAllEnemies();
  Step();
  StepGameSeconds(3.6);
  ASSERT_TRUE(Shown(Manager().WinPanel));
  GameManager::LoadNextStage = true;  // the result panel's continue
  StepGameSeconds(1.3);
  Step();
  EXPECT_EQ(CountEvents(LevelEventKind::SceneReload), 1);
  // LevelCompleted is static and outlives the scene, so the new level has to clear it. Manager()
  // is called afresh rather than keeping a reference from before the reload.
  EXPECT_FALSE(GameManager::LevelCompleted);
  EXPECT_EQ(Manager().EndOnce, 0);
  EXPECT_FALSE(Shown(Manager().WinPanel));
  EXPECT_EQ(Manager().LevelText->text, "LEVEL2");
  EXPECT_EQ(platform::SceneManager::GetActiveScene().buildIndex, 1);
}

}  // namespace
}  // namespace game
