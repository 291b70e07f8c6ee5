// The ad controller over the simulated ad service: retries with back-off, requests that find no
// ad, one controller per run across scene loads, the interstitial time freeze, and the reward
// dispatch, each as the rest of the game sees them.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/WatchForCashButton.h"
#include "ads/RewardGrant.h"
#include "flow/GameManager.h"
#include "platform/core/SceneManager.h"
#include "tests/ads/AdsTest.h"

namespace game {
namespace {

using platform::AdMediation;
using platform::Time;

// Inherits a set-up where loads succeed after 0.5 s and displays do not fail; tests that need
// other behaviour call Configure again, before or after the controller starts depending on which
// load it should affect.
class AdsManagerTest : public testing::AdsTest {};

TEST_F(AdsManagerTest, FailedLoadsAreRetriedAfterTwoToSixtyFourSecondsAndASuccessStartsOver) {
  Configure(/*fill=*/0.0f, /*delay=*/0.0f);
  std::map<std::string, std::vector<double>> failures;  // unit -> scaled time of each failure
  // One recorder serves both ad formats; the unit id keeps their failure times apart, so each
  // back-off sequence is checked by itself.
  const auto record = [&](const std::string& unit, const platform::AdError&) { failures[unit].push_back(Time::timeAsDouble); };
  AdMediation::InterstitialEvents.OnAdLoadFailedEvent.Subscribe(record);
  AdMediation::RewardedEvents.OnAdLoadFailedEvent.Subscribe(record);
  MakeController();
  // Coarse 0.1 s frames keep the run short: the eight gaps add up to 254 s of game time. A retry
  // can only be noticed on a frame boundary, hence the tolerance of 2.5 frames, 0.25 s.
  constexpr float kStep = 0.1f;
  while (failures[InterstitialUnit()].size() < 9) Step(1, kStep);
  // Nine failures give eight gaps. The wait doubles from 2 s and stays at 64 s from the sixth gap
  // on, so the last two entries prove the cap.
  const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (const std::string& unit : {InterstitialUnit(), RewardedUnit()}) {
    const std::vector<double>& at = failures[unit];
    // The loop above waits for the interstitial unit alone, so the rewarded unit's count must be
    // confirmed before at[8] is read.
    ASSERT_GE(at.size(), 9u) << unit;
    for (int i = 0; i < 8; ++i)
      EXPECT_NEAR(at[i + 1] - at[i], expected[i], 2.5 * kStep) << unit << ", after failure " << i + 1;
  }

  // A load that succeeds resets the count: the next failure waits 2 s again.
  Configure(1.0f, 0.0f);
  while (!AdMediation::IsInterstitialReady(InterstitialUnit())) Step(1, kStep);
  // Fill drops to zero only once an interstitial is ready: that ad can still be shown, while the
  // load following it fails. Clearing the map makes index 0 the first failure after the success.
  Configure(0.0f, 0.0f);
  failures.clear();
  AdsManager::ShowFSAd = true;  // shows it, and loads the next one at once: that load fails
  Step(1, kStep);
  while (failures[InterstitialUnit()].size() < 2) Step(1, kStep);
  // A count carried over from the earlier failures would give a gap of 64 s here, far outside the
  // tolerance.
  EXPECT_NEAR(failures[InterstitialUnit()][1] - failures[InterstitialUnit()][0], 2.0, 2.5 * kStep);
}

TEST_F(AdsManagerTest, ARequestThatFindsNoAdIsDroppedInTheNextFrame) {
  Configure(/*fill=*/0.0f, /*delay=*/0.5f);
  // StartController plays past the 0.5 s load delay, so the first loads have already failed when
  // the requests are made.
  StartController();
  EXPECT_FALSE(AdsManager::RewardAdReady);
  AdsManager::WhichReward = "Plus5";
  AdsManager::ShowRewardAd = true;
  AdsManager::ShowFSAd = true;
  Step();
  EXPECT_FALSE(AdsManager::ShowRewardAd);
  EXPECT_FALSE(AdsManager::ShowFSAd);
  Step(30);
  EXPECT_EQ(AdMediation::CurrentAd(), nullptr) << "nothing is shown later either";
  EXPECT_EQ(AdsManager::WhichReward, "Plus5") << "the key stays until the next request";
  // Still the starting 14; a granted "Plus5" would have made it 19.
  EXPECT_EQ(GameManager::RocketsLeft, 14);
  EXPECT_FALSE(GameManager::AdFreeze);
}

TEST_F(AdsManagerTest, RewardAdReadyFollowsTheRewardedUnitEachFrame) {
  StartController();
  EXPECT_TRUE(AdsManager::RewardAdReady);
  // The flag trails the unit by one frame: the step that serves this request still reports true,
  // and the next one reports false.
  AdsManager::ShowRewardAd = true;
  Step();
  EXPECT_TRUE(AdsManager::RewardAdReady) << "read before the request was served";
  Step();
  EXPECT_FALSE(AdsManager::RewardAdReady) << "the ad on screen has left the unit";
  ASSERT_TRUE(WaitForAd());
  WatchToTheEnd();  // hidden: the next one loads
  // Slightly longer than the fixture's 0.5 s load delay, so the replacement ad has arrived.
  StepSeconds(0.6f);
  EXPECT_TRUE(AdsManager::RewardAdReady);
}

TEST_F(AdsManagerTest, TheControllerThatALaterSceneBringsRemovesItselfAndDoesNothingElse) {
  platform::SceneManager::RegisterScene(1, "Game", [this] { MakeController(); });
  platform::SceneManager::LoadSceneImmediate(1);
  StepSeconds(1.0f);
  platform::GameObject* first = platform::GameObject::FindWithTag(AdsManager::kTag);
  ASSERT_NE(first, nullptr);
  // A Ref rather than the raw pointer, because the check after the reloads must be able to tell
  // whether the object still exists.
  const platform::Ref<platform::GameObject> firstRef = first;
  for (int load = 0; load < 3; ++load) {
    platform::SceneManager::LoadScene(1);
    Step(3);
  }
  std::vector<AdsManager*> controllers;
  // Searches the whole scene tree instead of using the tag, since FindWithTag returns a single
  // object and would hide a duplicate.
  for (platform::GameObject* root : platform::SceneManager::GetRootGameObjects(true))
    for (AdsManager* c : root->GetComponentsInChildren<AdsManager>(true)) controllers.push_back(c);
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_TRUE(firstRef) << "the first controller is the one kept";
  EXPECT_EQ(controllers[0]->gameObject(), firstRef.Get());
  // Only one controller ever started: one handler per service report.
  EXPECT_EQ(AdMediation::OnSdkInitializedEvent.ListenerCount(), 1);
  EXPECT_EQ(AdMediation::RewardedEvents.OnAdReceivedRewardEvent.ListenerCount(), 1);

  // A reward is granted once, not once per controller a scene brought.
  AdsManager::WhichReward = "Plus5";
  AdsManager::ShowRewardAd = true;
  ASSERT_TRUE(WaitForAd());
  WatchToTheEnd();
  EXPECT_EQ(GameManager::RocketsLeft, 19);
}

TEST_F(AdsManagerTest, AnInterstitialFreezesGameTimeUntilItIsHiddenOrFailsToDisplay) {
  struct Case {
    const char* name;
    float displayFailures;
  };
  for (const Case c : {Case{"watched and closed", 0.0f}, Case{"failed to display", 1.0f}}) {
    SCOPED_TRACE(c.name);
    // The fixture has already set up once, so it is torn down first; each case then starts from a
    // fresh program.
    TearDown();
    SetUp();
    StartController();
    ASSERT_TRUE(AdMediation::IsInterstitialReady(InterstitialUnit()));
    // Changed after the interstitial has loaded, so the failure rate acts on showing an ad that is
    // ready.
    Configure(1.0f, 0.5f, c.displayFailures);
    // Preset only in the failure case, where a flag that was false all along would prove no
    // release. In the other case it starts false, so the later true must come from the ad.
    GameManager::AdFreeze = c.displayFailures > 0.0f;  // as if an earlier ad had left it set
    AdsManager::ShowFSAd = true;
    Step();
    EXPECT_FALSE(AdsManager::ShowFSAd);
    if (c.displayFailures > 0.0f) {
      Step();
      EXPECT_FALSE(GameManager::AdFreeze) << "a display failure releases the freeze";
      EXPECT_EQ(AdMediation::CurrentAd(), nullptr);
    } else {
      ASSERT_TRUE(WaitForAd());
      Step();
      EXPECT_TRUE(GameManager::AdFreeze);
      WatchToTheEnd();
      EXPECT_FALSE(GameManager::AdFreeze);
    }
    StepSeconds(0.6f);
    EXPECT_TRUE(AdMediation::IsInterstitialReady(InterstitialUnit())) << "the next interstitial is loaded";
  }
}

TEST_F(AdsManagerTest, EachRewardKeyGrantsItsEffectOnceAndEmptiesWhichReward) {
  struct Case {
    const char* key;
    std::function<bool()> granted;
  };
  // The checks are lambdas so that they read the flags after the dispatch, not when the table is
  // built. "Speed", "Power" and "Earnings" share one grant flag.
  const Case cases[] = {
      {"Speed", [] { return RewardGrant<UpgradeButton>::RewardGiven; }},
      {"Power", [] { return RewardGrant<UpgradeButton>::RewardGiven; }},
      {"Earnings", [] { return RewardGrant<UpgradeButton>::RewardGiven; }},
      {"MultiBar", [] { return RewardGrant<RVWheel>::RewardGiven; }},
      {"RocketReward", [] { return RewardGrant<AShopButton>::RewardGiven; }},
      {"RapidFire", [] { return GameManager::RapidFireMode; }},
      {"Plus5", [] { return GameManager::RocketsLeft == 19 && GameManager::UpdateRocketTotal; }},
      {"Split", [] { return GameManager::SplitRocket && GameManager::SpecialRockets == 3; }},
      {"Cluster", [] { return GameManager::ClusterBombs && GameManager::SpecialRockets == 3; }},
      {"WatchForMoney", [] { return WatchForCashButton::RewardNow; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Puts the counters back to 14 rockets and 0 special rockets, so the exact totals 19 and 3
    // hold for each key regardless of the one before.
    platform::ResetAllStatics();
    AdsManager::WhichReward = c.key;
    EXPECT_TRUE(AdsManager::DispatchReward(AdsManager::WhichReward));
    EXPECT_EQ(AdsManager::WhichReward, "");
    EXPECT_TRUE(c.granted());
    // A second report with the key now empty grants nothing more.
    EXPECT_FALSE(AdsManager::DispatchReward(AdsManager::WhichReward));
    EXPECT_TRUE(c.granted()) << "still the single grant (no second +5 or +3)";
  }
  // "plus5" differs from a real key in case alone, which shows that keys match case-sensitively.
  for (const char* unknown : {"", "plus5", "Bogus"}) {
    platform::ResetAllStatics();
    AdsManager::WhichReward = unknown;
    EXPECT_FALSE(AdsManager::DispatchReward(AdsManager::WhichReward)) << unknown;
    EXPECT_EQ(AdsManager::WhichReward, unknown) << "an unknown key stays";
    EXPECT_EQ(GameManager::RocketsLeft, 14);
    EXPECT_EQ(GameManager::SpecialRockets, 0);
    EXPECT_FALSE(GameManager::RapidFireMode || RewardGrant<UpgradeButton>::RewardGiven ||
                 RewardGrant<RVWheel>::RewardGiven || RewardGrant<AShopButton>::RewardGiven ||
                 WatchForCashButton::RewardNow);
  }
}

TEST_F(AdsManagerTest, OnlyARewardedAdWatchedToItsEndGrantsTheReward) {
  StartController();
  AdsManager::WhichReward = "Split";
  AdsManager::ShowRewardAd = true;
  ASSERT_TRUE(WaitForAd());
  // Halfway through the 2 s countdown, so the skip comes before the reward is earned.
  StepSeconds(1.0f);
  ASSERT_TRUE(AdMediation::SkipAd());
  // Plays beyond the moment the countdown would have ended, 2.5 s in total, so a reward arriving
  // late would be caught.
  StepSeconds(1.5f);
  EXPECT_EQ(AdMediation::CurrentAd(), nullptr);
  EXPECT_FALSE(GameManager::SplitRocket);
  EXPECT_EQ(GameManager::SpecialRockets, 0);
  EXPECT_EQ(AdsManager::WhichReward, "Split") << "nothing matched, nothing emptied";
  EXPECT_FALSE(GameManager::AdFreeze) << "a rewarded ad never freezes the game";

  StepSeconds(0.6f);  // the next rewarded ad loads after the hide
  // WhichReward is not set again: the "Split" left by the skipped ad is what this second ad
  // grants.
  AdsManager::ShowRewardAd = true;
  ASSERT_TRUE(WaitForAd());
  WatchToTheEnd();
  EXPECT_TRUE(GameManager::SplitRocket);
  EXPECT_EQ(GameManager::SpecialRockets, 3);
  EXPECT_EQ(AdsManager::WhichReward, "");
}

TEST_F(AdsManagerTest, TwoRequestsBeforeOnePassShowOneAdAndTheLaterKeyWins) {
  StartController();
  int displayed = 0;
  AdMediation::RewardedEvents.OnAdDisplayedEvent.Subscribe([&](const std::string&, const platform::AdInfo&) { ++displayed; });
  AdsManager::WhichReward = "Split";
  // No frame runs between the two requests, so the bool merges them into one while the second key
  // overwrites the first.
  AdsManager::ShowRewardAd = true;
  AdsManager::WhichReward = "Cluster";
  AdsManager::ShowRewardAd = true;
  ASSERT_TRUE(WaitForAd());
  WatchToTheEnd();
  // Leaves time for the next rewarded ad to load, so a second request still pending could show up
  // in the count.
  StepSeconds(1.0f);
  EXPECT_EQ(displayed, 1);
  EXPECT_TRUE(GameManager::ClusterBombs);
  EXPECT_FALSE(GameManager::SplitRocket);
  EXPECT_EQ(GameManager::SpecialRockets, 3);
}

TEST_F(AdsManagerTest, StartsTheBannerAtTheBottomAndOptionallyTheDebugger) {
  platform::GameObject* object = Make("AdsManager");
  object->SetTag(AdsManager::kTag);
  // Inactive while the component is added, so MediationDebugger is set before start-up reads it.
  // MakeController adds the component to an active object and leaves no room for that.
  object->SetActive(false);
  object->AddComponent<AdsManager>()->MediationDebugger = true;
  object->SetActive(true);
  // Filled beforehand so that the empty strings after one frame prove that start-up clears both
  // keys.
  AdsManager::WhichBoosterButton = "Split";
  AdsManager::WhichReward = "Cluster";
  Step();
  EXPECT_EQ(AdsManager::WhichBoosterButton, "");
  EXPECT_EQ(AdsManager::WhichReward, "");
  EXPECT_TRUE(AdMediation::IsMediationDebuggerShown());
  EXPECT_EQ(AdMediation::UserId(), "USER_ID");
  StepSeconds(1.0f);
  ASSERT_TRUE(AdMediation::IsInitialized());
  // Stays false if no banner unit has the configured id, so a missing unit fails the test as well
  // as a hidden banner.
  bool bannerShown = false;
  for (const platform::AdUnitStatus& unit : AdMediation::Units())
    if (unit.format == platform::AdFormat::Banner && unit.adUnitId == SdkSettings::Config.bannerAdUnitId)
      bannerShown = unit.bannerShown;
  EXPECT_TRUE(bannerShown);
  EXPECT_GT(AdMediation::BannerStripPixels(), 0.0f);
}

}  // namespace
}  // namespace game
