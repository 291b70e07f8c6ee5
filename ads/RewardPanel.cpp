/*
 * Writes the panel's texts once, when it starts, so a later change of the coin reward does not
 * show.
 */
#include "ads/RewardPanel.h"

#include "flow/GameManager.h"
#include "flow/NumberFormat.h"
#include "flow/TranslationList.h"

namespace game {

void RewardPanel::Start() {
  platform::TextLabel* message = MissionMessage.Get();
  platform::TextLabel* continueText = ContinueButtonText.Get();
  // Both labels are required: if either is missing, the coin text is skipped as well.
  if (message == nullptr || continueText == nullptr) return;
  message->text = isGameLostScreen ? TranslationList::MissionFailed : TranslationList::MissionComplete;
  continueText->text = isGameLostScreen ? TranslationList::Retry : TranslationList::Continue;
  platform::TextLabel* coins = CoinRewardText.Get();
  if (coins == nullptr) return;
  coins->text = "+" + FormatWhole(GameManager::RewardCoins);
}

}  // namespace game
