/*
 * Drives one booster button: it captions itself at start, drains its bar each physics step and
 * turns a tap into an ad request. It never sees the grant, so it can hide as soon as it has asked.
 */
#include "ads/SideReward.h"

#include "ads/AdsManager.h"
#include "flow/GameManager.h"
#include "flow/TranslationList.h"
#include "platform/core/GameObject.h"

namespace game {

void SideReward::Start() {
  platform::TextLabel* caption = ButtonNameText.Get();
  if (caption == nullptr) return;
  // Separate tests, so a later flag overwrites an earlier caption.
  if (isRapidButton) caption->text = TranslationList::RapidFire;
  if (isPlus5Button) caption->text = TranslationList::PlusFive;
  if (isSplitRocket) caption->text = TranslationList::Split;
  if (isClusterRocket) caption->text = TranslationList::Cluster;
}

// The bar is never refilled: an offer that ran out deactivates again at its next step.
void SideReward::FixedUpdate() {
  platform::Image* bar = FilledImage.Get();
  // Without a bar the offer never times out and stays until taken.
  if (bar == nullptr) return;
  bar->fillAmount -= kDrainPerStep;
  if (bar->fillAmount <= 0.0f) gameObject()->SetActive(false);
}

// With plus five and cluster both set, WhichReward goes from "Plus5" to "Cluster" and one ad is
// requested.
void SideReward::TakeThisReward() {
  if (isRapidButton) Request("RapidFire");
  if (isPlus5Button) Request("Plus5");
  if (isSplitRocket) Request("Split");
  if (isClusterRocket) Request("Cluster");
}

void SideReward::Request(const char* rewardKey) {
  GameManager::Haptic = true;
  AdsManager::WhichReward = rewardKey;
  AdsManager::ShowRewardAd = true;
  gameObject()->SetActive(false);
}

void SideReward::Visit(platform::Visitor& v) {
  v.Field("isRapidButton", isRapidButton);
  v.Field("isPlus5Button", isPlus5Button);
  v.Field("isSplitRocket", isSplitRocket);
  v.Field("isClusterRocket", isClusterRocket);
  v.Field("ButtonNameText", ButtonNameText);
  v.Field("FilledImage", FilledImage);
  v.Operation("TakeThisReward", [this] { TakeThisReward(); });
}

}  // namespace game
