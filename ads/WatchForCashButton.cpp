/*
 * Sells a fixed cash amount for a video. Update mirrors ad readiness onto the button and also
 * collects the grant, so a button that is not being updated pays only once its updates resume.
 */
#include "ads/WatchForCashButton.h"

#include "ads/AdsManager.h"
#include "flow/GameManager.h"
#include "flow/NumberFormat.h"
#include "flow/ProgressKeys.h"
#include "platform/store/Store.h"

namespace game {

// On every showing, and once more when it starts, after the scene content has set its fields.
void WatchForCashButton::OnEnable() { ShowAmount(); }
void WatchForCashButton::Start() { ShowAmount(); }

void WatchForCashButton::ShowAmount() {
  if (platform::TextLabel* label = AmountText.Get()) label->text = "+" + FormatWhole(CashAmount);
}

void WatchForCashButton::Update() {
  platform::Button* button = WatchForCash.Get();
  // Without a button reference a waiting grant is not paid either.
  if (button == nullptr) return;
  button->interactable = AdsManager::RewardAdReady;
  if (!RewardNow || !RewardedFromHere) return;
  // Both flags drop before the payment, so one grant pays once: 200 stored and an amount of 50
  // give 250.
  RewardNow = false;
  RewardedFromHere = false;
  platform::Store::SetFloat(ProgressKeys::kCash, platform::Store::GetFloat(ProgressKeys::kCash) + CashAmount);
  GameManager::UpdateCoinTotal = true;
}

void WatchForCashButton::WatchForCoins() {
  // Checked here too, because Visit also exposes this as an operation that does not depend on the
  // button being interactable.
  if (!AdsManager::RewardAdReady) return;
  AdsManager::WhichReward = kRewardKey;
  AdsManager::ShowRewardAd = true;
  RewardedFromHere = true;
}

void WatchForCashButton::Visit(platform::Visitor& v) {
  v.Field("WatchForCash", WatchForCash);
  v.Field("CashAmount", CashAmount);
  v.Field("AmountText", AmountText);
  v.Field("RewardedFromHere", RewardedFromHere);
  v.Operation("WatchForCoins", [this] { WatchForCoins(); });
}

}  // namespace game
