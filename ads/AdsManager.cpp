#include "ads/AdsManager.h"

namespace game {

void AdsManager::ResetStatics() {
  RewardAdReady = false;
  WhichReward.clear();
  ShowFSAd = false;
  ShowRewardAd = false;
  WhichBoosterButton.clear();
}

}  // namespace game
