/*
 * Lowers every grant flag; a new owner class needs a line here.
 */
#include "ads/RewardGrant.h"

namespace game {

void ResetRewardGrants() {
  RewardGrant<UpgradeButton>::RewardGiven = false;
  RewardGrant<AShopButton>::RewardGiven = false;
  RewardGrant<RVWheel>::RewardGiven = false;
}

}  // namespace game
