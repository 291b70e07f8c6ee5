// Frames with the ad controller running, the banner on screen and a rewarded ad counting down
// allocate nothing: counted by replacing the global allocation functions of this test binary.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/ads/AdsTest.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace game {
namespace {

class AdsAllocationTest : public testing::AdsTest {};

TEST_F(AdsAllocationTest, AnAdCountingDownOverTheBannerCostsNoAllocationPerFrame) {
  Configure(/*fill=*/1.0f, /*delay=*/0.2f, /*failures=*/0.0f, /*countdown=*/5.0f);
  StartController();
  ASSERT_GT(platform::AdMediation::BannerStripPixels(), 0.0f);
  AdsManager::WhichReward = "RapidFire";
  AdsManager::ShowRewardAd = true;
  ASSERT_TRUE(WaitForAd());
  Step(5);  // the displayed and revenue reports are delivered
  const long before = gAllocations.load();
  Step(120);  // two seconds of countdown, with its read-out changing twice
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_EQ(platform::AdMediation::CurrentAd()->SecondsLeft(), 3);
}

}  // namespace
}  // namespace game
