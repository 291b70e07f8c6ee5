#pragma once
// The ad controller: the one component that talks to the ad mediation service. One instance
// serves the whole run: at creation it marks its object to survive scene loads, and a
// controller that a later scene brings along (a second object tagged "AdsManager") destroys its
// own object at once and does nothing else.
//
// When it starts it initialises the service; once the service reports "initialised" it puts a
// white banner at the bottom centre of the screen and keeps one interstitial and one rewarded ad
// loaded. A failed load is tried again after 2, 4, 8, 16, 32, 64 s, then every 64 s (a delayed
// call on this component, so scaled game time); a successful load starts the sequence over.
//
// Each frame, in order: an interstitial request (ShowFSAd) is consumed and shown if an ad is
// ready; RewardAdReady is set to whether a rewarded ad is ready; a rewarded request
// (ShowRewardAd) is consumed and shown if one is ready. A request that finds no ad is dropped.
//
// While an interstitial is on screen GameManager::AdFreeze is set (the game manager holds the
// time scale at 0); it is cleared when the ad is hidden or fails to display. When a rewarded ad
// has been watched to its end, the reward dispatch looks WhichReward up in its table, empties it
// on a match and grants the row's effect once; a key with no row grants nothing and stays.

#include <functional>
#include <string>
#include <vector>

#include "ads/AdsManagerFlags.h"
#include "platform/core/Component.h"
#include "platform/sdk/AdEvents.h"

namespace game {

class AdsManager : public platform::Behaviour, public AdsManagerFlags {
 public:
  static constexpr const char* kTag = "AdsManager";
  static constexpr const char* kUserId = "USER_ID";
  static constexpr int kMaxBackOffExponent = 6;  ///< retries wait at most 2^6 = 64 s

  /// Seconds before the next load after `failures` failed loads in a row (1 or more).
  static float RetryDelaySeconds(int failures);
  /// Applies the reward dispatch row of `key`: true (and WhichReward emptied) on a match.
  static bool DispatchReward(const std::string& key);

  /// The unit ids of the build configuration are taken here, as the component is made.
  AdsManager();

  bool MediationDebugger = false;  ///< open the mediation debugger when the controller starts

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ShowTestSuite();
  void ShowInterstitialAds();
  void ShowRewardAds();
  void LoadInterstitial();
  void LoadRewardedAd();
  void InitializeBannerAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();

  // ---- Service callbacks ----
  void OnBannerAdLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnBannerAdLoadFailedEvent(const std::string& adUnitId, const platform::AdError& error);
  void OnBannerAdClickedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnBannerAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnBannerAdExpandedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnBannerAdCollapsedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);

  void OnInterstitialLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const platform::AdError& error);
  void OnInterstitialDisplayedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const platform::AdError& error,
                                            const platform::AdInfo& adInfo);
  void OnInterstitialClickedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnInterstitialHiddenEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnInterPaid(const std::string& adUnitId, const platform::AdInfo& adInfo);

  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const platform::AdError& error);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const platform::AdError& error,
                                        const platform::AdInfo& adInfo);
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnRewardedAdHiddenEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const platform::AdReward& reward,
                                       const platform::AdInfo& adInfo);
  void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);

  void Visit(platform::Visitor& v) override;

 private:
  // Subscribes `handler` (a member callback) to `event` until this controller is destroyed.
  template <class... Args>
  void Listen(platform::AdEvent<Args...>& event, void (AdsManager::*handler)(const Args&...));

  std::string bannerAdUnitId;
  std::string adUnitId;
  int retryAttempt = 0;
  std::string RewardedadUnitId;
  int RewardedretryAttempt = 0;

  std::vector<std::function<void()>> unsubscribe_;  ///< undoes every subscription
};

}  // namespace game
