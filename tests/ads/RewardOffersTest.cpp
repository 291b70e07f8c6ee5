// The reward offers on small panels built in code: the multiplier wheel and its delayed decline
// button, the booster buttons with their draining bars, the watch-for-cash button, and the
// result panel's texts, each through the ad controller and the simulated ad service where an
// ad is involved.

#include <gtest/gtest.h>

#include <string>

#include "ads/AdsManager.h"
#include "ads/RVWheel.h"
#include "ads/RewardPanel.h"
#include "ads/ShowNoThanks.h"
#include "ads/SideReward.h"
#include "ads/WatchForCashButton.h"
#include "flow/GameManager.h"
#include "flow/TranslationList.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "tests/ads/AdsTest.h"

namespace game {
namespace {

using platform::AdMediation;
using platform::GameObject;
using platform::Store;
using platform::TextLabel;

// Builds small panels in code and drives the reward offers on them, either by calling their
// methods directly or by stepping the simulated game until an ad has been watched. The offers and
// the ad controller meet in statics: WhichReward and ShowRewardAd carry a request, RewardGiven
// carries a grant back to the wheel, and GameManager's flags carry the outcome onward. Tests that
// need a real ad run start the controller first, take the offer, then wait for the ad and watch it
// to the end. The others stop at the request, decline, or set the grant by hand. Payments are read
// back from Store under "Cash".
class RewardOffersTest : public testing::AdsTest {
 protected:
  struct Wheel {
    RVWheel* wheel;
    GameObject* take;
    GameObject* continueButton;
    GameObject* moneyWonReadOut;
    TextLabel* takeLabel;
    TextLabel* moneyWon;
  };

  // A result panel's offer: the wheel with its take and continue buttons and its read-out.
  Wheel MakeWheel(bool loseScreen, GameObject* panel = nullptr) {
    // A caller that needs the panel hidden while it is being filled passes its own; otherwise a
    // new panel is made.
    if (panel == nullptr) panel = Make("Panel");
    Wheel w{};
    GameObject* wheelObject = Make("Wheel", panel);
    w.take = Make("TakeButton", panel);
    w.takeLabel = Make("Label", w.take)->AddComponent<TextLabel>();
    w.continueButton = Make("ContinueButton", panel);
    w.moneyWonReadOut = Make("ShowMoneyWon", panel);
    // Starts hidden, so that finding it active in ExpectSettled proves the wheel switched it on.
    w.moneyWonReadOut->SetActive(false);
    w.moneyWon = Make("MoneyWon", panel)->AddComponent<TextLabel>();
    // The references are wired after the component exists, so AddComponent itself runs with none
    // of them set.
    w.wheel = wheelObject->AddComponent<RVWheel>();
    w.wheel->ButtonTextAmount = w.takeLabel;
    w.wheel->TakeButton = w.take;
    w.wheel->ContinueButton = w.continueButton;
    w.wheel->ShowMoneyWon = w.moneyWonReadOut;
    w.wheel->MoneyWon = w.moneyWon;
    w.wheel->isLoseScreen = loseScreen;
    return w;
  }

  // Declining and a watched ad must leave the same end state, so both paths are checked here; only
  // the amount differs. It is compared as a bare number, without the "+" that the take button's
  // label carries.
  static void ExpectSettled(const Wheel& w, const std::string& amount) {
    EXPECT_EQ(w.moneyWon->text, amount);
    EXPECT_FALSE(w.take->activeSelf());
    EXPECT_FALSE(w.continueButton->activeSelf());
    EXPECT_TRUE(w.moneyWonReadOut->activeSelf());
    EXPECT_FALSE(w.wheel->gameObject()->activeSelf()) << "the wheel closes itself";
    // This flag is what stops the delayed decline button from turning up after the offer has been
    // settled.
    EXPECT_FALSE(ShowNoThanks::ShowNoThanksCanHappen);
    EXPECT_TRUE(GameManager::UpdateCoinTotal);
  }
};

TEST_F(RewardOffersTest, TheTakeButtonShowsTheMultipliedRewardAndDecliningPaysItPlain) {
  GameManager::RewardCoins = 125.0f;
  Wheel w = MakeWheel(/*loseScreen=*/false);
  // Pointers to members let one loop call the four Show methods. With 125 coins the labels follow
  // from the multiplier, for example 3 * 125 = 375 for X3.
  const struct {
    void (RVWheel::*show)();
    const char* label;
    const char* name;
    int times;
  } offers[] = {{&RVWheel::ShowX2, "+250", "X2", 2},
                {&RVWheel::ShowX3, "+375", "X3", 3},
                {&RVWheel::ShowX4, "+500", "X4", 4},
                {&RVWheel::ShowX5, "+625", "X5", 5}};
  for (const auto& offer : offers) {
    (w.wheel->*offer.show)();
    EXPECT_EQ(w.takeLabel->text, offer.label);
    EXPECT_EQ(RVWheel::MultiplyRVClickedOn, offer.name);
    EXPECT_EQ(RVWheel::TimesFinal, offer.times);
  }
  // Starting from 10 shows that the payment is added to the balance: 10 + 125 = 135.
  Store::SetFloat("Cash", 10.0f);
  // The loop left the wheel on X5, yet declining pays the plain 125 and not the 625 last shown.
  w.wheel->NoJustContinue();
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 135.0f);
  ExpectSettled(w, "125");
  // A win panel moves on to the next stage; the lose panel in the next test sets RetryLevel
  // instead.
  EXPECT_TRUE(GameManager::LoadNextStage);
  EXPECT_FALSE(GameManager::RetryLevel);
  EXPECT_TRUE(GameManager::Haptic);
}

TEST_F(RewardOffersTest, AWatchedAdPaysTheLockedInAmountOnceAndRetriesFromTheLosePanel) {
  StartController();
  GameManager::RewardCoins = 50.0f;  // a loss
  Wheel w = MakeWheel(/*loseScreen=*/true);
  Step();
  w.wheel->ShowX3();
  w.wheel->TakeThisRewardOffer();
  EXPECT_EQ(AdsManager::WhichReward, "MultiBar");
  w.wheel->ShowX5();  // the wheel moves on after the offer was taken
  // The amount on display did follow the wheel to 5 * 50 = 250, so the 150 paid below can come
  // only from a value kept when the offer was taken.
  EXPECT_FLOAT_EQ(w.wheel->AmountGot, 250.0f);
  ASSERT_TRUE(WaitForAd());
  WatchToTheEnd();
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 150.0f) << "three times the loss reward, as locked in";
  ExpectSettled(w, "150");
  EXPECT_TRUE(GameManager::RetryLevel);
  EXPECT_FALSE(GameManager::LoadNextStage);
  // The wheel clears the grant as it pays. Left set, it could be paid again on a later step.
  EXPECT_FALSE(RVWheel::RewardGiven);
  Step(10);
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 150.0f) << "paid once";
}

TEST_F(RewardOffersTest, TakingTheOfferWithNoAdReadyPaysNothingAndKeepsTheWheelOpen) {
  // A fill of zero means that the simulated service has no ad to give.
  Configure(/*fill=*/0.0f, /*delay=*/0.5f);
  StartController();
  Wheel w = MakeWheel(/*loseScreen=*/true);
  Step();
  w.wheel->ShowX3();
  w.wheel->TakeThisRewardOffer();
  StepSeconds(3.0f);
  EXPECT_EQ(AdMediation::CurrentAd(), nullptr);
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 0.0f);
  EXPECT_TRUE(w.wheel->gameObject()->activeSelf());
  EXPECT_FALSE(GameManager::RetryLevel);
  w.wheel->NoJustContinue();  // the player can still decline
  // RewardCoins is not set in this test, so the 125 rests on the value it holds when the test
  // starts.
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 125.0f);
}

TEST_F(RewardOffersTest, AMultiBarGrantPaysOnlyTheWheelThatAsked) {
  Wheel asked = MakeWheel(false);
  Wheel other = MakeWheel(false);
  Step();
  // An amount that stands out: if the wrong wheel answered the grant, the balance would show 999.
  other.wheel->AmountGot = 999.0f;
  asked.wheel->ShowX2();
  asked.wheel->TakeThisRewardOffer();
  RVWheel::RewardGiven = true;  // the dispatch's grant
  Step();
  // Two times the default 125, from the wheel that asked.
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 250.0f);
  EXPECT_TRUE(other.wheel->gameObject()->activeSelf());
  // A grant that no wheel asked for waits for one that did.
  RVWheel::RewardGiven = true;
  Step(3);
  // The wheel that asked has been paid, and the other one made no request, so the grant stays set
  // and the balance does not move.
  EXPECT_TRUE(RVWheel::RewardGiven);
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 250.0f);
}

TEST_F(RewardOffersTest, EnablingTheWheelResetsTheOfferButNotTheAmount) {
  Wheel w = MakeWheel(false);
  w.wheel->ShowX4();
  RVWheel::RewardGiven = true;
  w.wheel->gameObject()->SetActive(false);
  // Hiding and showing the object is what triggers the reset; the checks below run without a step
  // in between.
  w.wheel->gameObject()->SetActive(true);
  EXPECT_EQ(RVWheel::TimesFinal, 2);
  EXPECT_EQ(RVWheel::MultiplyRVClickedOn, "X2");
  EXPECT_FALSE(RVWheel::RewardGiven);
  // The amount stays at 4 * 125 = 500 while the multiplier is back at 2, so the two disagree until
  // a Show method is called again.
  EXPECT_FLOAT_EQ(w.wheel->AmountGot, 500.0f);
}

TEST_F(RewardOffersTest, TheNoThanksButtonAppearsAfterThreePointOneSecondsUnlessTheOfferWasSettled) {
  for (const bool settleFirst : {false, true}) {
    SCOPED_TRACE(settleFirst ? "settled at 2 s" : "left open");
    // Each pass needs a fresh world. Calling the pair by hand keeps it balanced with the SetUp and
    // TearDown that the test framework runs around the whole test.
    TearDown();
    SetUp();
    GameObject* panel = Make("Panel");
    // The panel stays hidden until everything is wired, so the delay begins when the panel is
    // shown below.
    panel->SetActive(false);
    Wheel w = MakeWheel(false, panel);
    GameObject* noThanks = Make("NoThanksButton", panel);
    noThanks->SetActive(false);
    Make("Delay", panel)->AddComponent<ShowNoThanks>()->NoThanksButton = noThanks;
    // Cleared first, so that the true found after showing the panel must have been set by showing
    // it.
    ShowNoThanks::ShowNoThanksCanHappen = false;
    panel->SetActive(true);
    EXPECT_TRUE(ShowNoThanks::ShowNoThanksCanHappen);
    StepSeconds(2.0f);
    // Declining at 2 s clears the flag while the delay is still running, so the button must stay
    // hidden when the time comes.
    if (settleFirst) w.wheel->NoJustContinue();
    StepSeconds(1.05f);
    EXPECT_FALSE(noThanks->activeSelf()) << "not before 3.1 s";
    // The time is now 2.0 + 1.05 + 0.1 = 3.15 s, just past the delay.
    StepSeconds(0.1f);
    EXPECT_EQ(noThanks->activeSelf(), !settleFirst);
  }
}

TEST_F(RewardOffersTest, ABoosterBarLastsFiveHundredStepsAndStaysEmpty) {
  GameObject* button = Make("Booster");
  auto* bar = Make("Bar", button)->AddComponent<platform::Image>();
  auto* booster = button->AddComponent<SideReward>();
  booster->FilledImage = bar;
  Step(1, platform::Time::fixedDeltaTime);  // starts; its first physics step is the next one
  ASSERT_FLOAT_EQ(bar->fillAmount, 1.0f);
  int steps = 0;
  // The cap of 1000 turns a bar that does not drain into a failed check instead of an endless
  // loop.
  while (button->activeSelf() && steps < 1000) {
    Step(1, platform::Time::fixedDeltaTime);
    ++steps;
  }
  // 500 steps of 0.002 in single precision leave a few millionths, so it goes at the 501st.
  EXPECT_NEAR(steps, 500, 1) << "10 s of game time";
  EXPECT_LE(bar->fillAmount, 0.0f);
  button->SetActive(true);  // shown again: the bar is not refilled
  Step(1, platform::Time::fixedDeltaTime);
  // The bar is still at or below zero, so the first physics step after showing the button hides it
  // again.
  EXPECT_FALSE(button->activeSelf());
}

TEST_F(RewardOffersTest, ABoosterButtonAsksForItsRewardAndIsGoneAtOnce) {
  struct Case {
    bool rapid, plus5, split, cluster;
    // A reference to the translation entry, so the caption is compared with the text the list
    // holds at the time of the check.
    const std::string& caption;
    const char* key;
  };
  const Case cases[] = {
      {true, false, false, false, TranslationList::RapidFire, "RapidFire"},
      {false, true, false, false, TranslationList::PlusFive, "Plus5"},
      {false, false, true, false, TranslationList::Split, "Split"},
      {false, false, false, true, TranslationList::Cluster, "Cluster"},
      {true, false, true, false, TranslationList::Split, "Split"},  // the later flag decides
      {false, true, false, true, TranslationList::Cluster, "Cluster"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    GameObject* button = Make("Booster");
    auto* caption = Make("Caption", button)->AddComponent<TextLabel>();
    auto* booster = button->AddComponent<SideReward>();
    booster->isRapidButton = c.rapid;
    booster->isPlus5Button = c.plus5;
    booster->isSplitRocket = c.split;
    booster->isClusterRocket = c.cluster;
    booster->ButtonNameText = caption;
    booster->FilledImage = Make("Bar", button)->AddComponent<platform::Image>();
    Step();
    EXPECT_EQ(caption->text, c.caption);
    // The case before left this set, so it is cleared to show that this button sets it again.
    GameManager::Haptic = false;
    booster->TakeThisReward();
    EXPECT_EQ(AdsManager::WhichReward, c.key);
    EXPECT_TRUE(AdsManager::ShowRewardAd);
    EXPECT_TRUE(GameManager::Haptic);
    EXPECT_FALSE(button->activeSelf());
    // No controller runs in this test to take up the request, so it is cleared by hand before the
    // next case checks it.
    AdsManager::ShowRewardAd = false;
  }
}

TEST_F(RewardOffersTest, ATakenPlusFiveBoosterAddsFiveRocketsThroughAWatchedAd) {
  StartController();
  GameObject* button = Make("Plus5Button");
  auto* booster = button->AddComponent<SideReward>();
  booster->isRapidButton = false;
  booster->isPlus5Button = true;
  booster->FilledImage = Make("Bar", button)->AddComponent<platform::Image>();
  Step();
  booster->TakeThisReward();
  ASSERT_TRUE(WaitForAd());
  WatchToTheEnd();
  // The rocket count must be 14 before the grant: 14 + 5 = 19.
  EXPECT_EQ(GameManager::RocketsLeft, 19);
  EXPECT_TRUE(GameManager::UpdateRocketTotal);
}

TEST_F(RewardOffersTest, WatchForCashIsUsableOnlyWithAnAdReadyAndPaysTheAmountItShows) {
  Configure(/*fill=*/0.0f, /*delay=*/0.5f);
  StartController();
  GameObject* object = Make("WatchForCash");
  auto* button = object->AddComponent<platform::Button>();
  auto* amount = Make("Amount", object)->AddComponent<TextLabel>();
  // Inactive while the component is added, so its fields are filled in before it is first enabled.
  // The text is checked straight after enabling, before any step.
  object->SetActive(false);
  auto* offer = object->AddComponent<WatchForCashButton>();
  offer->WatchForCash = button;
  offer->CashAmount = 200.0f;
  offer->AmountText = amount;
  object->SetActive(true);
  EXPECT_EQ(amount->text, "+200");
  Step();
  EXPECT_FALSE(button->interactable) << "no ad ready";
  offer->WatchForCoins();
  EXPECT_FALSE(AdsManager::ShowRewardAd) << "no request without an ad";

  // From here on the service has ads, but the controller finds out only when it asks again.
  Configure(1.0f, 0.5f);
  StepSeconds(3.5f);  // the controller's retry after its first failure
  ASSERT_TRUE(AdsManager::RewardAdReady);
  // The button reads the ad state while stepping, so it needs one more step after the ad became
  // ready.
  Step();
  EXPECT_TRUE(button->interactable);
  Store::SetFloat("Cash", 5.0f);
  offer->WatchForCoins();
  EXPECT_EQ(AdsManager::WhichReward, "WatchForMoney");
  ASSERT_TRUE(WaitForAd());
  WatchToTheEnd();
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 205.0f) << "the watched video pays what the button shows";
  EXPECT_TRUE(GameManager::UpdateCoinTotal);
  EXPECT_FALSE(WatchForCashButton::RewardNow);
  Step(10);
  EXPECT_FLOAT_EQ(Store::GetFloat("Cash"), 205.0f) << "once";
}

TEST_F(RewardOffersTest, TheResultPanelShowsItsMessageCaptionAndCoinReward) {
  for (const bool lost : {false, true}) {
    GameManager::RewardCoins = lost ? 50.0f : 125.0f;
    GameObject* panel = Make("Panel");
    auto* message = Make("Message", panel)->AddComponent<TextLabel>();
    auto* caption = Make("Caption", panel)->AddComponent<TextLabel>();
    auto* coins = Make("Coins", panel)->AddComponent<TextLabel>();
    auto* rewardPanel = panel->AddComponent<RewardPanel>();
    rewardPanel->isGameLostScreen = lost;
    rewardPanel->MissionMessage = message;
    rewardPanel->ContinueButtonText = caption;
    rewardPanel->CoinRewardText = coins;
    // The texts are read after one step. The panel from the first pass still exists, but the
    // checks look only at the labels made in this pass.
    Step();
    EXPECT_EQ(message->text, lost ? TranslationList::MissionFailed : TranslationList::MissionComplete);
    EXPECT_EQ(caption->text, lost ? TranslationList::Retry : TranslationList::Continue);
    EXPECT_EQ(coins->text, lost ? "+50" : "+125");
  }
}

}  // namespace
}  // namespace game
