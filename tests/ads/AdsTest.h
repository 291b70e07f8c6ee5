#pragma once
// Fixture for scene tests of the ad controller and the reward offers: a fresh program with the
// development keys and ad unit ids, the store in memory, the simulated ad service set to chosen
// behaviour, and helpers to make a controller and to watch a rewarded ad as a player would.

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "flow/SdkSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/store/Store.h"

namespace game::testing {

class AdsTest : public platform::testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    platform::Store::ResetStatics();
    ASSERT_EQ(SdkSettings::Load(platform::FindSdkConfigPath()), "");
    Configure(/*fill=*/1.0f, /*delay=*/0.5f);
  }
  void TearDown() override {
    SceneTest::TearDown();
    platform::Store::ResetStatics();
  }

  static void Configure(float fill, float delay, float failures = 0.0f, float countdown = 2.0f) {
    platform::AdSettings settings;
    settings.fillRate = fill;
    settings.loadDelaySeconds = delay;
    settings.displayFailureRate = failures;
    settings.countdownSeconds = countdown;
    platform::AdMediation::Configure(settings);
  }

  /// A controller as the game scene makes it: tagged before the component is added.
  AdsManager* MakeController() {
    platform::GameObject* object = Make("AdsManager");
    object->SetTag(AdsManager::kTag);
    return object->AddComponent<AdsManager>();
  }

  /// Makes a controller and plays until its units have had time to load.
  AdsManager* StartController() {
    AdsManager* controller = MakeController();
    StepSeconds(platform::AdMediation::kInitializeSeconds + platform::AdMediation::Settings().loadDelaySeconds + 0.1f);
    return controller;
  }

  static const std::string& RewardedUnit() { return SdkSettings::Config.rewardedAdUnitId; }
  static const std::string& InterstitialUnit() { return SdkSettings::Config.interstitialAdUnitId; }

  /// Plays until the full-screen ad now on its way is on screen (at most `seconds` of real time).
  bool WaitForAd(float seconds = 1.0f) {
    for (float t = 0.0f; t < seconds && platform::AdMediation::CurrentAd() == nullptr; t += kFrame) Step();
    return platform::AdMediation::CurrentAd() != nullptr;
  }

  /// The player watches the ad on screen to its end and closes it.
  void WatchToTheEnd() {
    ASSERT_NE(platform::AdMediation::CurrentAd(), nullptr);
    while (!platform::AdMediation::CurrentAd()->finished) Step();
    Step();  // the reward report arrives in the frame after the end
    ASSERT_TRUE(platform::AdMediation::CloseAd());
    Step(2);
    EXPECT_EQ(platform::AdMediation::CurrentAd(), nullptr);
  }
};

}  // namespace game::testing
