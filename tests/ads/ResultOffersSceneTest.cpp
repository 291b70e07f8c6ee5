// The reward offers of the real game scene, played as a level: a lost level's x3 offer
// taken through a rewarded ad watched to its end pays three times the loss reward and retries
// the stage; with no ad to be had the offer is dropped, nothing is paid, and the player leaves
// through the no-thanks button with the plain reward.

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/RVWheel.h"
#include "content/Scenes.h"
#include "flow/TranslationList.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Button.h"
#include "tests/flow/GameFlowTest.h"

namespace game {
namespace {

using platform::AdMediation;
using platform::GameObject;
using platform::Store;

class ResultOffersSceneTest : public testing::GameFlowTest {
 protected:
  void SetUp() override {
    GameFlowTest::SetUp();
    platform::AdSettings settings;
    settings.loadDelaySeconds = 0.5f;
    settings.fillRate = 1.0f;
    settings.displayFailureRate = 0.0f;
    settings.countdownSeconds = 2.0f;
    AdMediation::Configure(settings);
    platform::SceneManager::RegisterScene(content::kGameSceneIndex, "Game", [] {
      content::BuildGameScene();
      GameObject::Create("Soldier")->SetTag("Enemy");
    });
    platform::SceneManager::LoadSceneImmediate(content::kGameSceneIndex);
  }

  // Starts the level, fires every rocket without a hit and plays until the lose panel is open.
  GameObject* LoseTheLevel() {
    Step();
    Manager().StartGame();
    GameManager::RocketsLeft = 0;
    GameObject* panel = Manager().LosePanel.Get();
    for (int frame = 0; frame < 900 && !panel->activeInHierarchy(); ++frame) Step();
    EXPECT_TRUE(panel->activeInHierarchy());
    Step();  // the panel's components start
    return panel;
  }

  static GameObject* Under(GameObject* panel, std::string_view path) {
    platform::Transform* found = panel->transform()->Find(path);
    return found != nullptr ? found->gameObject() : nullptr;
  }

  // Waits for the needle to reach x3, then presses the take button.
  void TakeTheTimesThreeOffer(GameObject* panel) {
    for (int frame = 0; frame < 300 && RVWheel::TimesFinal != 3; ++frame) Step();
    ASSERT_EQ(RVWheel::TimesFinal, 3);
    EXPECT_EQ(Under(panel, "RVWheel/TakeButton/Amount/Label")->GetComponent<platform::TextLabel>()->text, "+150");
    ASSERT_TRUE(Under(panel, "RVWheel/TakeButton")->GetComponent<platform::Button>()->Click());
  }

  bool WaitForAd() {
    for (int frame = 0; frame < 60 && AdMediation::CurrentAd() == nullptr; ++frame) Step();
    return AdMediation::CurrentAd() != nullptr;
  }
};

TEST_F(ResultOffersSceneTest, ALostLevelsTimesThreeOfferPaysThreeTimesTheLossRewardThroughAWatchedAd) {
  GameObject* panel = LoseTheLevel();
  EXPECT_EQ(Under(panel, "CoinRewardText/Label")->GetComponent<platform::TextLabel>()->text, "+50");
  Store::SetFloat("Cash", 20.0f);
  TakeTheTimesThreeOffer(panel);
  ASSERT_TRUE(WaitForAd());
  while (!AdMediation::CurrentAd()->finished) Step();
  Step();
  ASSERT_TRUE(AdMediation::CloseAd());
  Step(2);
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 20.0f + 3.0f * GameManager::kLossRewardCoins);
  EXPECT_TRUE(Under(panel, "ShowMoneyWon")->activeSelf());
  EXPECT_EQ(Under(panel, "ShowMoneyWon/MoneyWon")->GetComponent<platform::TextLabel>()->text, "150");
  EXPECT_TRUE(GameManager::RetryLevel);
  StepGameSeconds(1.5);
  EXPECT_EQ(CountEvents(LevelEventKind::SceneReload), 1) << "the stage is played again";
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 170.0f) << "paid once";
}

TEST_F(ResultOffersSceneTest, WithNoAdToBeHadTheOfferIsDroppedAndNothingIsPaid) {
  platform::AdSettings settings = AdMediation::Settings();
  settings.fillRate = 0.0f;
  AdMediation::Configure(settings);
  GameObject* panel = LoseTheLevel();
  TakeTheTimesThreeOffer(panel);
  StepSeconds(3.0f);
  EXPECT_EQ(AdMediation::CurrentAd(), nullptr);
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 0.0f);
  EXPECT_FALSE(GameManager::RetryLevel);
  // The no-thanks button has come 3.1 s after the panel opened; it pays the plain reward.
  GameObject* noThanks = Under(panel, "RVWheel/NoThanksButton");
  ASSERT_TRUE(noThanks->activeInHierarchy());
  ASSERT_TRUE(noThanks->GetComponent<platform::Button>()->Click());
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), GameManager::kLossRewardCoins);
  EXPECT_TRUE(GameManager::RetryLevel);
}

TEST_F(ResultOffersSceneTest, TheBoosterOfferAfterTheThirdLaunchGrantsItsRocketsThroughAWatchedAd) {
  Step();
  Manager().StartGame();
  StepSeconds(1.0f);  // the rewarded ad has loaded
  GameManager::RocketsLeft = 11;
  Step();
  GameManager& manager = Manager();
  GameObject* offer = Shown(manager.SplitButton) ? manager.SplitButton.Get() : manager.ClusterButton.Get();
  ASSERT_TRUE(offer->activeInHierarchy());
  const bool split = offer == manager.SplitButton.Get();
  EXPECT_EQ(offer->GetComponentInChildren<platform::TextLabel>()->text,
            split ? TranslationList::Split : TranslationList::Cluster);
  ASSERT_TRUE(offer->GetComponent<platform::Button>()->Click());
  EXPECT_FALSE(offer->activeSelf()) << "the offer is gone at once";
  ASSERT_TRUE(WaitForAd());
  while (!AdMediation::CurrentAd()->finished) Step();
  Step();
  EXPECT_EQ(GameManager::SpecialRockets, 3);
  EXPECT_EQ(split ? GameManager::SplitRocket : GameManager::ClusterBombs, true);
}

}  // namespace
}  // namespace game
