// Upgrade buttons: prices, levels and values per step, the three states, and the rewarded step.

#include "economy/UpgradeButton.h"

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "flow/GameManager.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/store/Store.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Store;
using platform::Vector4;

// Gives each test a fully wired button whose stored keys begin with its name, so two buttons with
// different names keep separate levels and values in the same store.
class UpgradeButtonTest : public platform::testing::SceneTest {
 protected:
  // A button with every scene reference set and otherwise the defaults (name "Capacity"),
  // started by one frame. Built inactive so its fields are set before anything runs.
  UpgradeButton* MakeButton(const std::string& name = "Capacity") {
    GameObject* object = Make(name + "Upgrade");
    object->SetActive(false);
    auto* button = object->AddComponent<UpgradeButton>();
    button->PlayerPrefName = name;
    GameObject* buy = Make("Buy", object);
    buy->AddComponent<platform::Image>();
    button->ActualButton = buy;
    button->PriceText = Make("Price", object)->AddComponent<platform::TextLabel>();
    button->LevelText = Make("Level", object)->AddComponent<platform::TextLabel>();
    button->MoneyTotal = Make("Money", object)->AddComponent<platform::TextLabel>();
    button->ButtonTitle = Make("Title", object)->AddComponent<platform::TextLabel>();
    // A marker text that shows whether the button replaced its title or left it alone.
    button->ButtonTitle->text = "scene title";
    button->CoinImage = Make("Coin", object)->AddComponent<platform::Image>();
    button->CoinSprite = "coin";
    button->VideoSprite = "video";
    button->ButtonFreeCol = {0.6f, 0.3f, 0.9f, 1.0f};  // apart from the off colour, to tell them apart
    // Activation comes after the last field is set. The frame that follows writes the start values
    // to the store and fills in the labels, so a test must store its cash before calling
    // MakeButton if the first look is to depend on it.
    object->SetActive(true);
    Step();
    return button;
  }
  static Vector4 Colour(UpgradeButton& button) { return button.ActualButton->GetComponent<platform::Image>()->color; }
  static void Press(UpgradeButton& button) { button.UpgradeThisButton(); }
};

TEST_F(UpgradeButtonTest, FreshDefaultsThenOneStepBoughtWithSixtyCash) {
  Store::SetFloat("Cash", 60.0f);
  UpgradeButton& button = *MakeButton();
  EXPECT_EQ(button.PriceText->text, "50");
  EXPECT_EQ(button.LevelText->text, "Lv.1");
  EXPECT_FLOAT_EQ(Store::GetFloat("Capacity"), 15.0f);
  EXPECT_EQ(button.ButtonTitle->text, "scene title") << "only the three known names get a title";
  EXPECT_EQ(Colour(button), button.ButtonOnCol);

  Press(button);
  // One step from the defaults: cash 60 - 50 = 10, price 50 + 25 = 75, level 1 + 1 = 2 and value
  // 15 + 5 = 20.
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 10.0f);
  EXPECT_FLOAT_EQ(Store::GetFloat("CapacityCurrentPrice"), 75.0f);
  EXPECT_FLOAT_EQ(Store::GetFloat("CapacityUpgradeLevel"), 2.0f);
  EXPECT_FLOAT_EQ(Store::GetFloat("Capacity"), 20.0f);
  EXPECT_TRUE(GameManager::Haptic);
  // No frame is stepped after the press, so the press itself has to refresh the labels.
  EXPECT_EQ(button.PriceText->text, "75");
  EXPECT_EQ(button.LevelText->text, "Lv.2");
  EXPECT_EQ(button.MoneyTotal->text, "10");
}

// After k bought steps: price 50 + 25k, level 1 + k, value 15 + 5 per step until it reaches 100
// (17 steps); later steps still cost and raise level and price.
TEST_F(UpgradeButtonTest, PriceLevelAndValueAfterKStepsAndPastTheMaximum) {
  Store::SetFloat("Cash", 1.0e6f);
  UpgradeButton& button = *MakeButton();
  // The step counts are totals and must rise, since one button is carried through the whole table.
  // After 17 steps the value is 15 + 85 = 100 and stops; step 18 still raises the price from 475
  // to 500 and the level from 18 to 19.
  const struct {
    int steps;
    float price, level, value;
  } cases[] = {{1, 75, 2, 20}, {5, 175, 6, 40}, {16, 450, 17, 95}, {17, 475, 18, 100}, {18, 500, 19, 100}, {25, 675, 26, 100}};
  int taken = 0;
  float spent = 0.0f;
  for (const auto& c : cases) {
    // Only the difference to the previous row is bought: going from 5 to 16 takes 11 presses.
    for (; taken < c.steps; ++taken) {
      // Read before the press, because the press raises the price. The total for 25 steps is 8750,
      // far below the million in the store, so no press is refused for lack of cash.
      spent += button.Price();
      Press(button);
      Step();
    }
    EXPECT_FLOAT_EQ(button.Price(), c.price) << c.steps;
    EXPECT_FLOAT_EQ(button.Level(), c.level) << c.steps;
    EXPECT_FLOAT_EQ(button.Value(), c.value) << c.steps;
    EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 1.0e6f - spent) << c.steps;
  }
}

TEST_F(UpgradeButtonTest, CashEqualToThePriceBuysAndACentShortIsLocked) {
  // One hundredth below the price of 50 and with no video ready, so the button is locked.
  Store::SetFloat("Cash", 49.99f);
  UpgradeButton& button = *MakeButton();
  EXPECT_EQ(Colour(button), button.ButtonOffCol);
  EXPECT_EQ(button.CoinImage->sprite, "coin");
  Press(button);
  EXPECT_FLOAT_EQ(Store::GetFloat("CapacityUpgradeLevel"), 1.0f) << "a locked press does nothing";
  EXPECT_FALSE(GameManager::Haptic);

  Store::SetFloat("Cash", 50.0f);
  // The colour follows the stored cash on the next frame, without a press.
  Step();
  EXPECT_EQ(Colour(button), button.ButtonOnCol);
  Press(button);
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 0.0f);
  EXPECT_FLOAT_EQ(Store::GetFloat("CapacityUpgradeLevel"), 2.0f);
}

// Short of cash with a video ready, the press asks for it; the grant pays level and value only.
TEST_F(UpgradeButtonTest, ShortCashWithAVideoReadyRequestsItAndTheGrantPaysOneStep) {
  // Cash of 10 is below the price of 50, which together with a ready video is what makes the
  // button free.
  Store::SetFloat("Cash", 10.0f);
  UpgradeButton& button = *MakeButton("Power");
  EXPECT_EQ(button.ButtonTitle->text, "POWER");
  EXPECT_FLOAT_EQ(button.Value(), 15.0f) << "a fresh button writes its own start value";
  AdsManager::RewardAdReady = true;
  Step();
  EXPECT_TRUE(button.isFree);
  EXPECT_EQ(button.PriceText->text, "FREE");
  EXPECT_EQ(button.CoinImage->sprite, "video");
  EXPECT_EQ(Colour(button), button.ButtonFreeCol);

  Press(button);
  EXPECT_EQ(AdsManager::WhichReward, "Power");
  EXPECT_TRUE(AdsManager::ShowRewardAd);
  // Marks this button as the one that asked, so that it takes the shared grant when it comes.
  EXPECT_TRUE(button.RewardedFromHere);
  EXPECT_TRUE(GameManager::Haptic);
  EXPECT_FLOAT_EQ(button.Level(), 1.0f) << "nothing is paid before the ad";

  UpgradeButton::RewardGiven = true;  // the ad controller's dispatch for "Power"
  Step();
  EXPECT_FALSE(UpgradeButton::RewardGiven);
  EXPECT_FALSE(button.RewardedFromHere);
  EXPECT_FLOAT_EQ(button.Level(), 2.0f);
  EXPECT_FLOAT_EQ(button.Value(), 20.0f);
  // A bought step would have raised this to 75 and taken cash; the rewarded step leaves both as
  // they were.
  EXPECT_FLOAT_EQ(button.Price(), 50.0f);
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 10.0f);

  // Cash is still short after the grant, so the button's free state now depends only on the video.
  AdsManager::RewardAdReady = false;
  Step();
  EXPECT_FALSE(button.isFree) << "no video ready: locked again";
  EXPECT_EQ(button.PriceText->text, "50");
}

// A free button that becomes affordable keeps showing FREE and keeps asking for the video.
TEST_F(UpgradeButtonTest, AFreeButtonThatBecomesAffordableStillAsksForTheVideo) {
  UpgradeButton& button = *MakeButton("Speed");
  AdsManager::RewardAdReady = true;
  Step();
  // The colour and the coin picture follow the cash, but isFree is not cleared by it. The label
  // and the press go by isFree, so the press asks for the ad and the 500 cash stays.
  Store::SetFloat("Cash", 500.0f);
  Step();
  EXPECT_EQ(Colour(button), button.ButtonOnCol);
  EXPECT_EQ(button.CoinImage->sprite, "coin");
  EXPECT_EQ(button.PriceText->text, "FREE");
  Press(button);
  EXPECT_TRUE(AdsManager::ShowRewardAd);
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 500.0f);
}

TEST_F(UpgradeButtonTest, OfTwoButtonsWaitingForAGrantOnlyOneTakesIt) {
  UpgradeButton& first = *MakeButton("Power");
  UpgradeButton& second = *MakeButton("Speed");
  // The grant flag is shared by every button, so whichever waiting button sees it first must clear
  // it before the other looks.
  first.RewardedFromHere = second.RewardedFromHere = true;
  UpgradeButton::RewardGiven = true;
  Step();
  EXPECT_FALSE(UpgradeButton::RewardGiven);
  // Both start at level 1, so the sum goes from 2 to 3 if just one step is paid. The test does not
  // say which button gets it.
  EXPECT_FLOAT_EQ(first.Level() + second.Level(), 3.0f) << "one step in all";
  // Exactly one of the two marks must be cleared, whichever button it belongs to.
  EXPECT_NE(first.RewardedFromHere, second.RewardedFromHere) << "the other still waits";
}

TEST_F(UpgradeButtonTest, TheValueReadOutShowsAMultiplierInGeneralFormat) {
  UpgradeButton* button = MakeButton("Earnings");
  button->AltLevelTextCash = true;
  // Stored after MakeButton, because a fresh button writes its own start value. General format
  // drops trailing zeros, so 3.0 reads X3 and 1.25 keeps both decimals.
  Store::SetFloat("Earnings", 1.25f);
  Step();
  EXPECT_EQ(button->LevelText->text, "X1.25");
  EXPECT_EQ(button->ButtonTitle->text, "EARNINGS");
  Store::SetFloat("Earnings", 3.0f);
  Step();
  EXPECT_EQ(button->LevelText->text, "X3");
}

TEST_F(UpgradeButtonTest, ACopyKeepsEveryValueTheSceneGave) {
  UpgradeButton& button = *MakeButton("Speed");
  // Values that differ from the defaults, so a copy that fell back to its defaults would be
  // noticed.
  button.StartPrice = 120.0f;
  button.MaxValue = 160.0f;
  button.AltLevelTextCash = true;
  UpgradeButton* copy = platform::Instantiate(button);
  EXPECT_EQ(copy->PlayerPrefName, "Speed");
  EXPECT_FLOAT_EQ(copy->StartPrice, 120.0f);
  EXPECT_FLOAT_EQ(copy->MaxValue, 160.0f);
  EXPECT_TRUE(copy->AltLevelTextCash);
  EXPECT_EQ(copy->VideoSprite, "video");
  // Shared labels would make the copy overwrite the texts of the original.
  EXPECT_NE(copy->PriceText.Get(), button.PriceText.Get()) << "references inside the copy point into it";
}

}  // namespace
}  // namespace game
