// The ad request flags and the grant flags are program-wide state: each owner has its own grant
// flag, and a fresh program (the engine-wide reset) brings every one back to its start value.

#include <gtest/gtest.h>

#include "ads/AdsManagerFlags.h"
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
  AdsManagerFlags::RewardAdReady = true;
  AdsManagerFlags::WhichReward = "MultiBar";
  AdsManagerFlags::ShowFSAd = true;
  AdsManagerFlags::ShowRewardAd = true;
  AdsManagerFlags::WhichBoosterButton = "Split";
  RewardGrant<UpgradeButton>::RewardGiven = true;
  RewardGrant<AShopButton>::RewardGiven = true;
  RewardGrant<RVWheel>::RewardGiven = true;

  platform::ResetAllStatics();

  EXPECT_FALSE(AdsManagerFlags::RewardAdReady);
  EXPECT_EQ(AdsManagerFlags::WhichReward, "");
  EXPECT_FALSE(AdsManagerFlags::ShowFSAd);
  EXPECT_FALSE(AdsManagerFlags::ShowRewardAd);
  EXPECT_EQ(AdsManagerFlags::WhichBoosterButton, "");
  EXPECT_FALSE(RewardGrant<UpgradeButton>::RewardGiven);
  EXPECT_FALSE(RewardGrant<AShopButton>::RewardGiven);
  EXPECT_FALSE(RewardGrant<RVWheel>::RewardGiven);
}

}  // namespace
}  // namespace game
