// The ad request flags and the grant flags are program-wide state: each owner has its own grant
// flag, and a fresh program (the engine-wide reset) brings every one back to its start value.

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/RewardGrant.h"
#include "platform/core/StaticsRegistry.h"

namespace game {
namespace {

TEST(AdFlagsTest, EachOwnerHasItsOwnGrantFlag) {
  ResetRewardGrants();
  RewardGrant<UpgradeButton>::RewardGiven = true;
  EXPECT_FALSE(RewardGrant<AShopButton>::RewardGiven);
  EXPECT_FALSE(RewardGrant<RVWheel>::RewardGiven);
  ResetRewardGrants();
}

TEST(AdFlagsTest, FreshProgramResetsEveryRequestAndGrantFlag) {
  AdsManager::RewardAdReady = true;
  AdsManager::WhichReward = "MultiBar";
  AdsManager::ShowFSAd = true;
  AdsManager::ShowRewardAd = true;
  AdsManager::WhichBoosterButton = "Split";
  RewardGrant<UpgradeButton>::RewardGiven = true;
  RewardGrant<AShopButton>::RewardGiven = true;
  RewardGrant<RVWheel>::RewardGiven = true;

  platform::ResetAllStatics();

  EXPECT_FALSE(AdsManager::RewardAdReady);
  EXPECT_EQ(AdsManager::WhichReward, "");
  EXPECT_FALSE(AdsManager::ShowFSAd);
  EXPECT_FALSE(AdsManager::ShowRewardAd);
  EXPECT_EQ(AdsManager::WhichBoosterButton, "");
  EXPECT_FALSE(RewardGrant<UpgradeButton>::RewardGiven);
  EXPECT_FALSE(RewardGrant<AShopButton>::RewardGiven);
  EXPECT_FALSE(RewardGrant<RVWheel>::RewardGiven);
}

}  // namespace
}  // namespace game
