#pragma once
// Grant flags of the classes that pay a reward out themselves. Each such class owns one static
// RewardGiven, set by the ad controller's reward dispatch and consumed by the instance whose own
// RewardedFromHere is set, so that of several instances sharing the flag only the one that asked
// acts on it. A grant that arrives while no instance asked stays raised until one that asked sees it.
//
// The flag lives in a base template so it exists before its owner class does: the owner derives
// from RewardGrant<Owner> and is then addressed as Owner::RewardGiven.

#include "platform/core/StaticsRegistry.h"

namespace game {

class UpgradeButton;  // "Speed", "Power", "Earnings"
class AShopButton;    // "RocketReward"
class RVWheel;        // "MultiBar"

template <class Owner>
class RewardGrant {
 public:
  static inline bool RewardGiven = false;
};

/// Program-start values of the three grant flags.
void ResetRewardGrants();

inline const bool kRewardGrantStatics = platform::RegisterStatics("RewardGrant", &ResetRewardGrants);

}  // namespace game
