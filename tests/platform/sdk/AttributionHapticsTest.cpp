/*
 * Checks the recorders for attribution calls and haptic presets, then the reset shared by all the
 * SDK statics. The recorders keep calls in order in static lists, so the tests make a known
 * sequence, compare the list and the counters, and reset at the end to leave nothing for the next
 * test.
 */
#include <gtest/gtest.h>

#include "platform/core/StaticsRegistry.h"
#include "platform/sdk/AdImpressions.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/Haptics.h"

namespace platform {
namespace {

constexpr const char* kKey = "TB0DEV0ATTRIBUTION0KEY0000000001";

// Adds three entries to the call list, in this order: GetInstance, SetAppStoreType, Connect.
void ConnectAsTheGameDoes() {
  Attribution& attribution = Attribution::GetInstance(kKey);
  attribution.SetAppStoreType(AppStoreType::GooglePlay);
  attribution.Connect();
}

TEST(AttributionTest, RecordsEveryCallInOrderOnOneInstancePerKey) {
  Attribution::ResetStatics();
  ConnectAsTheGameDoes();
  ConnectAsTheGameDoes();

  EXPECT_EQ(Attribution::ConnectCount(), 2);
  Attribution& instance = Attribution::GetInstance(kKey);
  EXPECT_EQ(&instance, &Attribution::GetInstance(kKey));
  EXPECT_EQ(instance.Connects(), 2);
  EXPECT_TRUE(instance.HasAppStoreType());
  EXPECT_EQ(instance.StoreType(), AppStoreType::GooglePlay);

  const auto& calls = Attribution::Calls();
  // Two connection rounds of three calls make six; the two GetInstance lookups just above are
  // recorded as well, which gives eight. Another lookup before this line would change the count.
  ASSERT_EQ(calls.size(), 8u);
  const AttributionCallKind expected[] = {AttributionCallKind::GetInstance, AttributionCallKind::SetAppStoreType,
                                          AttributionCallKind::Connect};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(calls[i].kind, expected[i % 3]) << i;
    EXPECT_EQ(calls[i].key, kKey) << i;
  }

  // A different key gets its own instance: the total rises to 3 while the first key stays at 2
  // connects.
  Attribution::GetInstance("OTHERKEY").Connect();
  EXPECT_EQ(Attribution::ConnectCount(), 3);
  EXPECT_EQ(Attribution::GetInstance(kKey).Connects(), 2);

  Attribution::ResetStatics();
  EXPECT_TRUE(Attribution::Calls().empty());
  EXPECT_EQ(Attribution::ConnectCount(), 0);
  // This lookup creates a fresh instance and is itself recorded, hence one more reset below.
  EXPECT_EQ(Attribution::GetInstance(kKey).Connects(), 0);
  Attribution::ResetStatics();
}

TEST(HapticsTest, RecordsEachPresetPlayedInOrder) {
  Haptics::ResetStatics();
  Haptics::PlayPreset(HapticPreset::MediumImpact);
  Haptics::PlayPreset(HapticPreset::HeavyImpact);
  Haptics::PlayPreset(HapticPreset::MediumImpact);
  EXPECT_EQ(Haptics::Played(), (std::vector<HapticPreset>{HapticPreset::MediumImpact, HapticPreset::HeavyImpact,
                                                          HapticPreset::MediumImpact}));
  EXPECT_EQ(Haptics::PlayCount(HapticPreset::MediumImpact), 2);
  // A preset that was not played counts as 0.
  EXPECT_EQ(Haptics::PlayCount(HapticPreset::LightImpact), 0);
  EXPECT_STREQ(HapticPresetName(HapticPreset::HeavyImpact), "HeavyImpact");
  Haptics::ResetStatics();
  EXPECT_TRUE(Haptics::Played().empty());
}

TEST(SdkStaticsTest, TheEngineWideResetClearsEveryStandIn) {
  // ResetAllStatics works through the registry, so a class missing from it would keep its state
  // between runs.
  for (const char* name : {"Analytics", "AdImpressionChannel", "Attribution", "Haptics"}) {
    EXPECT_TRUE(IsStaticsRegistered(name)) << name;
  }
  // Gives each of the four classes some state first, so that the checks after the reset cannot
  // pass on statics that were empty anyway.
  Analytics::Initialize();
  Analytics::SubscribeToAdImpressions();
  Analytics::ProgressionEvent(ProgressionStatus::Start, "World1/Stage1");
  ConnectAsTheGameDoes();
  Haptics::PlayPreset(HapticPreset::LightImpact);
  ResetAllStatics();
  EXPECT_FALSE(Analytics::IsInitialized());
  EXPECT_FALSE(Analytics::IsSubscribedToAdImpressions());
  EXPECT_TRUE(Analytics::Events().empty());
  EXPECT_EQ(AdImpressionChannel::ListenerCount(), 0);
  EXPECT_EQ(Attribution::ConnectCount(), 0);
  EXPECT_TRUE(Haptics::Played().empty());
}

}  // namespace
}  // namespace platform
