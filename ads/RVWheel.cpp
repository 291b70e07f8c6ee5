/*
 * Carries a coin reward from offer to payout. ShowMultiplier keeps the offered amount current,
 * TakeThisRewardOffer freezes it and raises the ad request, and Update waits for the grant. Both
 * the paid and the declined route end in Settle, which alone touches the stored cash and moves the
 * level on.
 */
#include "ads/RVWheel.h"

#include "ads/AdsManager.h"
#include "ads/ShowNoThanks.h"
#include "flow/GameManager.h"
#include "flow/NumberFormat.h"
#include "flow/ProgressKeys.h"
#include "platform/store/Store.h"

namespace game {

// RewardGiven is not reset here: it belongs to the RewardGrant base, and ResetRewardGrants lowers
// it.
void RVWheel::ResetStatics() {
  TimesFinal = 2;
  MultiplyRVClickedOn = "X2";
}

void RVWheel::OnEnable() {
  TimesFinal = 2;
  // Drops a grant left over from before this showing, so it cannot settle the new offer.
  RewardGiven = false;
  MultiplyRVClickedOn = "X2";
}

// With 125 reward coins and a multiplier of 3, AmountGot becomes 375 and the offer's label "X3".
// Without a text label the amount and TimesFinal still change.
void RVWheel::ShowMultiplier(int multiplier) {
  AmountGot = GameManager::RewardCoins * static_cast<float>(multiplier);
  TimesFinal = multiplier;
  platform::TextLabel* label = ButtonTextAmount.Get();
  if (label == nullptr) return;
  label->text = "+" + FormatWhole(AmountGot);
  MultiplyRVClickedOn = "X" + std::to_string(multiplier);
}

// No check that an ad is ready: with none the controller drops the request and nothing is paid.
void RVWheel::TakeThisRewardOffer() {
  GameManager::Haptic = true;
  AdsManager::WhichReward = kRewardKey;
  RewardedFromHere = true;
  // Copied because later ShowX calls go on changing AmountGot: an offer taken at 500 still pays
  // 500 if 250 is showing when the grant arrives.
  ReadyAmount = AmountGot;
  AdsManager::ShowRewardAd = true;
}

void RVWheel::Update() {
  if (!RewardedFromHere || !RewardGiven) return;
  RewardGiven = false;
  RewardedFromHere = false;
  Settle(ReadyAmount);
}

// Lowers both flags before settling, so a grant that arrives late is not paid on top of the plain
// reward.
void RVWheel::NoJustContinue() {
  GameManager::Haptic = true;
  RewardGiven = false;
  RewardedFromHere = false;
  Settle(GameManager::RewardCoins);
}

// Missing references end this early at different points. Without MoneyWon nothing is paid; without
// one of the later objects the cash is already stored, but the level is not sent on.
void RVWheel::Settle(float amount) {
  platform::TextLabel* moneyWon = MoneyWon.Get();
  if (moneyWon == nullptr) return;
  moneyWon->text = FormatWhole(amount);
  platform::Store::SetFloat(ProgressKeys::kCash, platform::Store::GetFloat(ProgressKeys::kCash) + amount);
  GameManager::UpdateCoinTotal = true;
  platform::GameObject* take = TakeButton.Get();
  if (take == nullptr) return;
  take->SetActive(false);
  // Stops a reveal that is still waiting from bringing the decline button back on a settled panel.
  ShowNoThanks::ShowNoThanksCanHappen = false;
  platform::GameObject* continueButton = ContinueButton.Get();
  platform::GameObject* moneyWonReadOut = ShowMoneyWon.Get();
  if (continueButton == nullptr) return;
  continueButton->SetActive(false);
  if (moneyWonReadOut == nullptr) return;
  moneyWonReadOut->SetActive(true);
  if (isLoseScreen)
    GameManager::RetryLevel = true;
  else
    GameManager::LoadNextStage = true;
  gameObject()->SetActive(false);
}

void RVWheel::Visit(platform::Visitor& v) {
  v.Field("ButtonTextAmount", ButtonTextAmount);
  v.Field("RewardedFromHere", RewardedFromHere);
  v.Field("TakeButton", TakeButton);
  v.Field("ContinueButton", ContinueButton);
  v.Field("ShowMoneyWon", ShowMoneyWon);
  v.Field("MoneyWon", MoneyWon);
  v.Field("AmountGot", AmountGot);
  v.Field("ReadyAmount", ReadyAmount);
  v.Field("isLoseScreen", isLoseScreen);
  v.Operation("ShowX2", [this] { ShowX2(); });
  v.Operation("ShowX3", [this] { ShowX3(); });
  v.Operation("ShowX4", [this] { ShowX4(); });
  v.Operation("ShowX5", [this] { ShowX5(); });
  v.Operation("TakeThisRewardOffer", [this] { TakeThisRewardOffer(); });
  v.Operation("NoJustContinue", [this] { NoJustContinue(); });
}

}  // namespace game
