#pragma once
// The request and readiness flags through which components ask the ad controller for ads.
// Components never call the controller: a requester writes its reward key into WhichReward and
// raises ShowRewardAd; the controller consumes the request at its next per-frame pass, so several
// requests before one pass give one ad, with the last key written.
//
// The flags are the static fields of AdsManager. They live in this base of the controller, in a
// target of their own, so that the game flow can raise a request without depending on the
// controller, which itself writes the game manager's shared state: AdsManager derives from
// AdsManagerFlags, and code that sees the controller addresses them as AdsManager::ShowFSAd.

#include <string>

#include "platform/core/StaticsRegistry.h"

namespace game {

class AdsManagerFlags {
 public:
  /// True exactly while the rewarded ad unit reports an ad ready (written by the controller).
  static inline bool RewardAdReady = false;
  /// Reward key of the pending request; emptied by the controller when it starts and when a
  /// reward matches a dispatch row. A key with no row stays until the next request overwrites it.
  static inline std::string WhichReward;
  /// Request for one interstitial ad, raised by the level outcome sequences.
  static inline bool ShowFSAd = false;
  /// Request for one rewarded ad, raised right after WhichReward is written.
  static inline bool ShowRewardAd = false;
  /// Emptied by the controller when it starts; nothing reads it.
  static inline std::string WhichBoosterButton;

  /// Program-start values of every flag above.
  static void ResetStatics();
};

inline const bool kAdsManagerStatics = platform::RegisterStatics("AdsManager", &AdsManagerFlags::ResetStatics);

}  // namespace game
