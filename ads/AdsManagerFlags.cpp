/*
 * Puts the shared ad flags and keys back to false or empty.
 */
#include "ads/AdsManagerFlags.h"

namespace game {

void AdsManagerFlags::ResetStatics() {
  RewardAdReady = false;
  WhichReward.clear();
  ShowFSAd = false;
  ShowRewardAd = false;
  WhichBoosterButton.clear();
}

}  // namespace game
