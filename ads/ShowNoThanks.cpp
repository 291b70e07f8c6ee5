/*
 * Reveals the decline button through a delayed sequence begun at each enabling.
 */
#include "ads/ShowNoThanks.h"

namespace game {

void ShowNoThanks::OnEnable() {
  ShowNoThanksCanHappen = true;
  StartSequence("RevealAfterDelay", RevealAfterDelay());
}

platform::Sequence ShowNoThanks::RevealAfterDelay() {
  co_await Wait(kDelaySeconds);
  // Checked after the wait, since the offer may be settled during it.
  if (!ShowNoThanksCanHappen) co_return;
  if (platform::GameObject* button = NoThanksButton.Get()) button->SetActive(true);
}

}  // namespace game
