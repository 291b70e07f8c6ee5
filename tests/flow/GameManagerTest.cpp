/*
 * Runs the real game scene frame by frame and checks the level controller by what it leaves
 * behind: static flags, HUD texts, object visibility, stored values, haptic counts and logged
 * events. A test writes the store first, then calls LoadLevel and Step, because the controller's
 * Start runs in the frame after the load and reads the store there. From then on it drives the
 * level by setting GameManager's static fields or retagging enemies, and steps again so that the
 * per-frame pass can react. Tests that loop over cases call SetUp and TearDown themselves, so one
 * case's store, statics and events do not reach the next.
 */
#include "flow/GameManager.h"

#include <gtest/gtest.h>

#include "tests/flow/GameFlowTest.h"

namespace game {
namespace {

using platform::Store;
using platform::Time;
using testing::GameFlowTest;

class GameManagerTest : public GameFlowTest {};

// The statics outlive a scene load, so everything is first set to a value that differs from a
// fresh level; a field that Start forgot would still show it below. UpdateRocketTotal and
// CanShowInter are the two that must come through unchanged.
TEST_F(GameManagerTest, LevelStartResetsSharedStateButKeepsTheTwoRunWideFlags) {
  GameManager::LevelCompleted = GameManager::LevelFailed = GameManager::LastMen = true;
  GameManager::RocketsLeft = 2;
  GameManager::GameStarted = GameManager::AdFreeze = GameManager::LoadNextStage = GameManager::RetryLevel = true;
  GameManager::RapidFireMode = GameManager::SplitRocket = GameManager::ClusterBombs = true;
  GameManager::RewardCoins = 50.0f;
  GameManager::SpecialRockets = 3;
  GameManager::UpdateRocketTotal = true;
  GameManager::CanShowInter = true;
  Time::timeScale = 0.0f;
  LoadLevel();
  // Only the Start pass is of interest: call it as the first frame would.
  GameManager& manager = Manager();
  // No Step here: the per-frame pass clears UpdateRocketTotal once it has refreshed the read-out,
  // so a whole frame would hide whether Start kept the flag.
  manager.Start();

  EXPECT_FALSE(GameManager::LevelCompleted);
  EXPECT_FALSE(GameManager::LevelFailed);
  EXPECT_FALSE(GameManager::LastMen);
  EXPECT_EQ(GameManager::RocketsLeft, 14);
  EXPECT_FALSE(GameManager::GameStarted);
  EXPECT_FALSE(GameManager::AdFreeze);
  EXPECT_FALSE(GameManager::LoadNextStage);
  EXPECT_FALSE(GameManager::RetryLevel);
  EXPECT_FALSE(GameManager::RapidFireMode);
  EXPECT_FALSE(GameManager::SplitRocket);
  EXPECT_FALSE(GameManager::ClusterBombs);
  EXPECT_EQ(GameManager::SpecialRockets, 0);
  EXPECT_FLOAT_EQ(GameManager::RewardCoins, 125.0f);
  EXPECT_TRUE(GameManager::UpdateRocketTotal);
  EXPECT_TRUE(GameManager::CanShowInter);
  EXPECT_EQ(manager.StartRockets, 14);
  // The scale was left at 0 above, as when a level is reloaded during a freeze; without this reset
  // the new level would stand still.
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
}

TEST_F(GameManagerTest, LevelStartWritesTheHudTexts) {
  Store::SetInt("Progress", 3);
  Store::SetFloat("Cash", 41.5f);
  LoadLevel();
  Step();
  GameManager& manager = Manager();
  EXPECT_EQ(manager.LevelText->text, "LEVEL3");  // no space, unlike the canvas label
  EXPECT_EQ(manager.RocketLeftText->text, "14");
  // The total is shown in whole coins: the stored 41.5 reads as 42.
  EXPECT_EQ(manager.CoinTotalText->text, "42");
  EXPECT_EQ(manager.CallToActionText->text, "TAP TO START");
  EXPECT_EQ(manager.ShopTitleText->text, "ROCKETS");
  EXPECT_EQ(manager.RapidFireOnText->GetComponent<platform::TextLabel>()->text, "RAPID FIRE MODE");
  // SetUp empties the event list, so the first entry must come from this level's start.
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.front().kind, LevelEventKind::LevelStart);
  EXPECT_EQ(events_.front().detail, "LEVEL3");
}

// A missing number reads as 0, and for these six keys 0 means unset. The keys in the loop below
// must stay absent, because a missing value is already meaningful there: no stored Haptic, for
// instance, means vibration is on.
TEST_F(GameManagerTest, FreshInstallFillsTheDefaultsAndNothingElse) {
  LoadLevel();
  Step();
  EXPECT_EQ(Store::GetInt("Progress"), 1);
  EXPECT_EQ(Store::GetInt("World"), 1);
  EXPECT_EQ(Store::GetInt("SubStage"), 1);
  EXPECT_FLOAT_EQ(Store::GetFloat("Speed"), 80.0f);
  EXPECT_FLOAT_EQ(Store::GetFloat("Power"), 400.0f);
  EXPECT_FLOAT_EQ(Store::GetFloat("Earnings"), 1.0f);
  // "SkinCurrent" is the launcher skin display's to fill (it reads 1 on a fresh install).
  for (const char* untouched : {"Cash", "Haptic", "SoundsOff", "Coins"}) {
    EXPECT_FALSE(Store::HasKey(untouched)) << untouched;
  }
}

TEST_F(GameManagerTest, StoredZeroesAndWrongTypesAreReplacedByTheDefaults) {
  Store::SetInt("Progress", 0);
  Store::SetFloat("SubStage", 5.0f);  // the wrong type reads as 0
  Store::SetFloat("World", 3.0f);
  Store::SetFloat("Power", 0.0f);
  Store::SetFloat("Speed", 120.0f);   // a real value stays
  LoadLevel();
  Step();
  EXPECT_EQ(Store::GetInt("Progress"), 1);
  EXPECT_EQ(Store::GetInt("SubStage"), 1);
  EXPECT_EQ(Store::GetInt("World"), 1);
  EXPECT_FLOAT_EQ(Store::GetFloat("Power"), 400.0f);
  EXPECT_FLOAT_EQ(Store::GetFloat("Speed"), 120.0f);
}

TEST_F(GameManagerTest, StageBannersShowOnTheBonusAndTheLastStage) {
  struct Case {
    int subStage;
    bool bonus;
    bool newWorld;
  };
  for (const Case& c : {Case{1, false, false}, Case{3, false, false}, Case{4, true, false}, Case{6, false, false},
                        Case{7, false, true}}) {
    // The framework has already run SetUp once for the test; running it again gives each case an
    // empty store, and the TearDown at the end of the loop body pairs with it.
    SetUp();
    SetStage(2, c.subStage, 10);
    LoadLevel();
    Step();
    EXPECT_EQ(Shown(Manager().BonusMessage), c.bonus) << "sub-stage " << c.subStage;
    EXPECT_EQ(Shown(Manager().NewWorldUnlockedMessage), c.newWorld) << "sub-stage " << c.subStage;
    TearDown();
  }
}

// The level starts with 14 rockets, so 12 left means two launches and 11 left means three, which
// is when the offer appears. Which of the two buttons is shown depends on the random seed.
TEST_F(GameManagerTest, SplitOrClusterOfferIsMadeOnceAfterTheThirdLaunch) {
  bool sawSplit = false;
  bool sawCluster = false;
  // Fixed seeds keep the run repeatable, and twelve of them are enough for both outcomes to turn
  // up, which the last two checks demand.
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SetUp();
    // Seed after SetUp, which renews the engine state, and before the level runs and makes its
    // draw.
    platform::Random::InitState(seed);
    LoadLevel();
    Step();
    GameManager& manager = Manager();
    GameManager::RocketsLeft = 12;  // two launches: no offer yet
    Step();
    EXPECT_FALSE(Shown(manager.SplitButton) || Shown(manager.ClusterButton));
    GameManager::RocketsLeft = 11;
    Step();
    const bool split = Shown(manager.SplitButton);
    const bool cluster = Shown(manager.ClusterButton);
    EXPECT_NE(split, cluster) << "exactly one offer, seed " << seed;
    sawSplit |= split;
    sawCluster |= cluster;
    // Once made, the offer never comes back in the same level, even when the button is gone.
    manager.SplitButton->SetActive(false);
    manager.ClusterButton->SetActive(false);
    // Six left still satisfies the rule of three launches but stays above the limit of the
    // plus-five offer, so only the SpecialOnce latch keeps the buttons hidden.
    GameManager::RocketsLeft = 6;
    Step(3);
    EXPECT_FALSE(Shown(manager.SplitButton) || Shown(manager.ClusterButton)) << "seed " << seed;
    EXPECT_EQ(manager.SpecialOnce, 1);
    TearDown();
  }
  EXPECT_TRUE(sawSplit);
  EXPECT_TRUE(sawCluster);
}

TEST_F(GameManagerTest, PlusFiveOfferReplacesTheOtherOfferAndIsMadeOnce) {
  LoadLevel();
  Step();
  GameManager& manager = Manager();
  // Ten launches are enough for the split or cluster offer, and four rockets are still one too
  // many for the plus-five offer; the next step down to three swaps them.
  GameManager::RocketsLeft = 4;
  Step();
  ASSERT_TRUE(Shown(manager.SplitButton) || Shown(manager.ClusterButton));
  EXPECT_FALSE(Shown(manager.Plus5Button));
  GameManager::RocketsLeft = 3;
  Step();
  EXPECT_TRUE(Shown(manager.Plus5Button));
  EXPECT_FALSE(Shown(manager.SplitButton) || Shown(manager.ClusterButton));

  // Taking the reward gives five more rockets; neither offer comes back when they run low again.
  manager.Plus5Button->SetActive(false);
  GameManager::RocketsLeft = 8;
  Step();
  // Two left meets both offer rules again, so only their once-per-level latches can keep the three
  // buttons hidden.
  GameManager::RocketsLeft = 2;
  Step(2);
  EXPECT_FALSE(Shown(manager.Plus5Button));
  EXPECT_FALSE(Shown(manager.SplitButton) || Shown(manager.ClusterButton));
}

// One Step covers both Start and the first per-frame pass, and that pass already finds nothing
// tagged Enemy. The win must therefore not depend on StartGame having been called.
TEST_F(GameManagerTest, LevelWithoutEnemiesIsWonInItsFirstFrame) {
  LoadLevel(0);
  Step();
  EXPECT_TRUE(GameManager::LevelCompleted);
  EXPECT_FLOAT_EQ(GameManager::RewardCoins, 125.0f);
  EXPECT_EQ(Manager().EndOnce, 1);
  EXPECT_TRUE(Shown(Manager().Confetti));
  EXPECT_EQ(CountEvents(LevelEventKind::Win), 1);
}

TEST_F(GameManagerTest, WinningHidesEveryOfferInTheSameFrame) {
  LoadLevel(2);
  Step();
  GameManager& manager = Manager();
  GameManager::RocketsLeft = 3;  // both offer rules fire in this frame
  Step();
  manager.SplitButton->SetActive(true);  // as if an offer were still up
  ASSERT_TRUE(Shown(manager.Plus5Button));
  // The win is recognised by the Enemy tag alone: the objects stay in the scene, retagged as Dead,
  // and the next pass must both complete the level and clear the offers.
  KillAllEnemies();
  Step();
  EXPECT_TRUE(GameManager::LevelCompleted);
  EXPECT_FALSE(Shown(manager.SplitButton));
  EXPECT_FALSE(Shown(manager.ClusterButton));
  EXPECT_FALSE(Shown(manager.Plus5Button));
}

// The stored value is inverted: 0 means vibration is on and 1 means it is off.
TEST_F(GameManagerTest, HapticRequestPlaysOnePulseOnlyWhileVibrationIsOn) {
  struct Case {
    int storedHaptic;
    int pulses;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 0}}) {
    SetUp();
    Store::SetInt("Haptic", c.storedHaptic);
    LoadLevel();
    Step();
    GameManager::Haptic = true;
    GameManager::Haptic = true;  // several requests before one pass are one pulse
    Step();
    EXPECT_FALSE(GameManager::Haptic) << "the request is cleared either way";
    EXPECT_EQ(platform::Haptics::PlayCount(platform::HapticPreset::MediumImpact), c.pulses)
        << "Haptic = " << c.storedHaptic;
    // Counting every preset as well shows that no other kind of pulse was played alongside or
    // instead.
    EXPECT_EQ(static_cast<int>(platform::Haptics::Played().size()), c.pulses);
    TearDown();
  }
}

TEST_F(GameManagerTest, ReadOutsRefreshOnlyWhenAsked) {
  LoadLevel();
  Step();
  GameManager& manager = Manager();
  Store::SetFloat("Cash", 12.5f);
  GameManager::RocketsLeft = 9;
  Step();
  EXPECT_EQ(manager.CoinTotalText->text, "0");
  EXPECT_EQ(manager.RocketLeftText->text, "14");
  GameManager::UpdateCoinTotal = true;
  GameManager::UpdateRocketTotal = true;
  Step();
  // 12.5 becomes 13, so a half rounds up; rounding to the nearest even number would give 12, a
  // difference that 41.5 in the HUD test cannot reveal.
  EXPECT_EQ(manager.CoinTotalText->text, "13");
  EXPECT_EQ(manager.RocketLeftText->text, "9");
  EXPECT_FALSE(GameManager::UpdateCoinTotal);
  EXPECT_FALSE(GameManager::UpdateRocketTotal);
}

TEST_F(GameManagerTest, InterstitialFreezesTimeUntilItIsGone) {
  LoadLevel();
  Step();
  GameManager::AdFreeze = true;
  Step();
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
  const float frozenAt = Time::time;
  // Count frames here: StepGameSeconds waits for scaled time to advance and would never return
  // while the scale is 0.
  Step(30);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
  EXPECT_FLOAT_EQ(Time::time, frozenAt);
  GameManager::AdFreeze = false;
  Step();
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
}

TEST_F(GameManagerTest, OpenSettingsPanelKeepsItsHoldOnTheTimeScale) {
  LoadLevel();
  Step();
  GameSettings::SettngsOpen = true;
  Time::timeScale = 0.0f;  // the panel's pause
  Step(5);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
  GameManager::AdFreeze = true;
  GameSettings::SettngsOpen = false;
  Time::timeScale = 1.0f;  // closing the panel during an interstitial
  // With the panel's flag down the controller governs the scale again, and the freeze that is
  // still set turns the 1 back into 0.
  Step();
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
}

TEST_F(GameManagerTest, StartGameHidesTheStartObjectsAndSendsTheStartEvent) {
  SetStage(2, 5, 12);
  LoadLevel();
  Step();
  GameManager& manager = Manager();
  ASSERT_FALSE(manager.RemoveOnGameStart.empty());
  for (const auto& object : manager.RemoveOnGameStart) EXPECT_TRUE(Shown(object));
  manager.StartGame();
  EXPECT_TRUE(GameManager::GameStarted);
  for (const auto& object : manager.RemoveOnGameStart) EXPECT_FALSE(Shown(object));
  EXPECT_EQ(ProgressionEvents(platform::ProgressionStatus::Start), std::vector<std::string>{"World2/Stage5"});
  // StartGame only raises the haptic request; the pulse is played by the next per-frame pass.
  Step();
  EXPECT_EQ(platform::Haptics::PlayCount(platform::HapticPreset::MediumImpact), 1);
}

// A reload keeps the build index at 1 but gives the scene a new handle, so comparing handles is
// what tells a reload from no reload.
TEST_F(GameManagerTest, RestartSceneReloadsOnlyAfterTheStart) {
  LoadLevel();
  Step();
  const int firstHandle = platform::SceneManager::GetActiveScene().handle;
  Manager().RestartScene();
  Step();
  EXPECT_EQ(platform::SceneManager::GetActiveScene().handle, firstHandle) << "before StartGame nothing happens";
  EXPECT_EQ(CountEvents(LevelEventKind::SceneReload), 0);

  Manager().StartGame();
  Manager().RestartScene();
  Step();
  EXPECT_NE(platform::SceneManager::GetActiveScene().handle, firstHandle);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().buildIndex, 1);
}

TEST_F(GameManagerTest, NextStageOrRetryReloadsOnceAfterTheWait) {
  // Both flags lead to the same delayed reload, so the test takes them by address and runs the
  // same checks on each.
  for (bool* request : {&GameManager::LoadNextStage, &GameManager::RetryLevel}) {
    SetUp();
    LoadLevel();
    // Start clears both requests, so this frame must pass before one is raised or it would be
    // lost.
    Step();
    const int firstHandle = platform::SceneManager::GetActiveScene().handle;
    *request = true;
    Step();
    EXPECT_EQ(Manager().MoveOnOnce, 1);
    StepGameSeconds(1.1);
    EXPECT_EQ(platform::SceneManager::GetActiveScene().handle, firstHandle) << "not before 1.2 s";
    // StepGameSeconds ends on the first frame at or past its target, so the two waits straddle the
    // limit: a little over 1.1 s, then past 1.25 s.
    StepGameSeconds(0.15);
    EXPECT_NE(platform::SceneManager::GetActiveScene().handle, firstHandle);
    EXPECT_EQ(CountEvents(LevelEventKind::SceneReload), 1);
    // The new level starts with the requests cleared and fresh latches.
    Step();
    EXPECT_FALSE(*request);
    EXPECT_EQ(Manager().MoveOnOnce, 0);
    TearDown();
  }
}

TEST_F(GameManagerTest, RapidFireModeShowsItsLabel) {
  LoadLevel();
  Step();
  EXPECT_FALSE(Shown(Manager().RapidFireOnText));
  // Set only after the first frame, because Start switches the mode off.
  GameManager::RapidFireMode = true;
  Step();
  EXPECT_TRUE(Shown(Manager().RapidFireOnText));
}

}  // namespace
}  // namespace game
