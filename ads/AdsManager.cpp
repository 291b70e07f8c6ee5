/*
 * Runs the ad cycle from service start to reward. Start subscribes to the service's initialised
 * event, and that event sets up the banner, interstitial and rewarded units, each of which hooks
 * up its callbacks first. From then on Update turns raised request flags into show calls, while
 * the callbacks load the next ad and space out retries after failures. A finished rewarded video
 * goes through DispatchReward, which only raises flags or changes counters in other classes; those
 * classes do the paying. The subscriptions hold a pointer to this controller, so OnDestroy has to
 * undo them.
 */
#include "ads/AdsManager.h"

#include <algorithm>

#include "ads/WatchForCashButton.h"
#include "ads/RewardGrant.h"
#include "flow/GameManager.h"
#include "flow/SdkSettings.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/AdMediation.h"

namespace game {

using platform::AdError;
using platform::AdInfo;
using platform::AdMediation;
using platform::AdReward;

namespace {

// Ties one reward key to its effect. A requester's key must match a row character for character,
// or its video grants nothing.
struct RewardRow {
  const char* key;
  // This is a plain function pointer, so a row's lambda can capture nothing and has to work
  // through static state.
  void (*grant)();
};

// Compared in this order by exact equality; the first match is granted.
const RewardRow kRewardRows[] = {
    {"Speed", [] { RewardGrant<UpgradeButton>::RewardGiven = true; }},
    {"Power", [] { RewardGrant<UpgradeButton>::RewardGiven = true; }},
    {"Earnings", [] { RewardGrant<UpgradeButton>::RewardGiven = true; }},
    {"MultiBar", [] { RewardGrant<RVWheel>::RewardGiven = true; }},
    {"RocketReward", [] { RewardGrant<AShopButton>::RewardGiven = true; }},
    {"RapidFire", [] { GameManager::RapidFireMode = true; }},
    {"Plus5",
     [] {
       // Adds to the current count instead of setting it: 2 rockets left become 7.
       GameManager::RocketsLeft += 5;
       GameManager::UpdateRocketTotal = true;
     }},
    {"Split",
     [] {
       GameManager::SplitRocket = true;
       // Split and Cluster feed the same counter, so being granted both adds 6 in total and leaves
       // both mode flags set.
       GameManager::SpecialRockets += 3;
     }},
    {"Cluster",
     [] {
       GameManager::ClusterBombs = true;
       GameManager::SpecialRockets += 3;
     }},
    // The watch-for-cash button pays itself, as the wheel does: without this row a player who
    // watched the whole video was granted nothing.
    {"WatchForMoney", [] { WatchForCashButton::RewardNow = true; }},
};

}  // namespace

// The wait is 2 to the power of the failure count, held within 0 to 6: 1 failure gives 2 s, 3 give
// 8 s, and 9 are clamped to 6 and give 64 s. The clamp also keeps the shift in range however long
// the counter runs.
float AdsManager::RetryDelaySeconds(int failures) {
  const int exponent = std::clamp(failures, 0, kMaxBackOffExponent);
  return static_cast<float>(1 << exponent);
}

// Walks the table from the top and stops at the first match. Without a match WhichReward is left
// untouched.
bool AdsManager::DispatchReward(const std::string& key) {
  for (const RewardRow& row : kRewardRows) {
    if (key != row.key) continue;
    // The reward callback passes WhichReward itself as key, so this call empties key as well. Do
    // not read key below this line.
    WhichReward.clear();
    row.grant();
    return true;
  }
  return false;
}

// The unit ids are copied into this component's own strings, so a later change to the
// configuration does not reach them. The SDK key, by contrast, is read in Start.
AdsManager::AdsManager()
    : bannerAdUnitId(SdkSettings::Config.bannerAdUnitId),
      adUnitId(SdkSettings::Config.interstitialAdUnitId),
      RewardedadUnitId(SdkSettings::Config.rewardedAdUnitId) {}

// A controller carried over from an earlier scene is already live, so the one a newly loaded
// scene brings along counts two and goes; it does nothing else.
void AdsManager::Awake() {
  if (platform::GameObject::CountGameObjectsWithTag(kTag) >= 2) {
    platform::Destroy(gameObject());
    return;
  }
  platform::DontDestroyOnLoad(gameObject());
}

void AdsManager::Start() {
  // Subscribed before InitializeSdk is called, so the event cannot fire before there is a
  // listener. The ad units are set up only from inside this handler.
  const int id = AdMediation::OnSdkInitializedEvent.Subscribe([this] {
    InitializeBannerAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();
  });
  unsubscribe_.push_back([id] { AdMediation::OnSdkInitializedEvent.Unsubscribe(id); });
  AdMediation::SetSdkKey(SdkSettings::Config.adSdkKey);
  AdMediation::SetUserId(kUserId);
  // Called after the key and the user id have been set, so that both are in place when
  // initialisation begins.
  AdMediation::InitializeSdk();
  WhichBoosterButton.clear();
  WhichReward.clear();
  if (MediationDebugger) ShowTestSuite();
}

void AdsManager::Update() {
  if (ShowFSAd) {
    // The flag drops before the show call, so a request raised during that call is kept for the
    // next frame.
    ShowFSAd = false;
    ShowInterstitialAds();
  }
  // Refreshed every frame because other components, such as the watch-for-cash button, read this
  // flag instead of asking the service.
  RewardAdReady = AdMediation::IsRewardedAdReady(RewardedadUnitId);
  if (ShowRewardAd) {
    ShowRewardAd = false;
    ShowRewardAds();
  }
}

// Each stored function removes one subscription. Without this the service's events would go on
// calling into a destroyed controller. Clearing the list makes a second call do nothing.
void AdsManager::OnDestroy() {
  for (const std::function<void()>& undo : unsubscribe_) undo();
  unsubscribe_.clear();
}

// The template is defined in this source file, so it can only be instantiated here. Args is
// deduced from both the event and the handler, so a handler whose parameters differ from the
// event's does not compile.
template <class... Args>
void AdsManager::Listen(platform::AdEvent<Args...>& event, void (AdsManager::*handler)(const Args&...)) {
  const int id = event.Subscribe([this, handler](const Args&... args) { (this->*handler)(args...); });
  // The event is captured by reference and must outlive this controller; the id is copied.
  unsubscribe_.push_back([&event, id] { event.Unsubscribe(id); });
}

void AdsManager::ShowTestSuite() { AdMediation::ShowMediationDebugger(); }

void AdsManager::ShowInterstitialAds() {
  if (!AdMediation::IsInterstitialReady(adUnitId)) return;
  AdMediation::ShowInterstitial(adUnitId);
  LoadInterstitial();
}

// Does not load a replacement here. The next load comes from the hidden or the failed-to-display
// callback.
void AdsManager::ShowRewardAds() {
  if (AdMediation::IsRewardedAdReady(RewardedadUnitId)) AdMediation::ShowRewardedAd(RewardedadUnitId);
}

void AdsManager::LoadInterstitial() { AdMediation::LoadInterstitial(adUnitId); }

void AdsManager::LoadRewardedAd() { AdMediation::LoadRewardedAd(RewardedadUnitId); }

// Makes no load call of its own: the banner is created, given its callbacks and then shown.
void AdsManager::InitializeBannerAds() {
  AdMediation::CreateBanner(bannerAdUnitId, platform::BannerPosition::BottomCenter);
  AdMediation::SetBannerBackgroundColor(bannerAdUnitId, platform::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
  platform::BannerAdEvents& banner = AdMediation::BannerEvents;
  Listen(banner.OnAdLoadedEvent, &AdsManager::OnBannerAdLoadedEvent);
  Listen(banner.OnAdLoadFailedEvent, &AdsManager::OnBannerAdLoadFailedEvent);
  Listen(banner.OnAdClickedEvent, &AdsManager::OnBannerAdClickedEvent);
  Listen(banner.OnAdRevenuePaidEvent, &AdsManager::OnBannerAdRevenuePaidEvent);
  Listen(banner.OnAdExpandedEvent, &AdsManager::OnBannerAdExpandedEvent);
  Listen(banner.OnAdCollapsedEvent, &AdsManager::OnBannerAdCollapsedEvent);
  AdMediation::ShowBanner(bannerAdUnitId);
}

// Adds a fresh set of subscriptions on each call, so it should run once per controller; with two
// sets, one failed load would be counted twice.
void AdsManager::InitializeInterstitialAds() {
  platform::InterstitialAdEvents& inter = AdMediation::InterstitialEvents;
  Listen(inter.OnAdLoadedEvent, &AdsManager::OnInterstitialLoadedEvent);
  Listen(inter.OnAdLoadFailedEvent, &AdsManager::OnInterstitialLoadFailedEvent);
  Listen(inter.OnAdDisplayedEvent, &AdsManager::OnInterstitialDisplayedEvent);
  Listen(inter.OnAdDisplayFailedEvent, &AdsManager::OnInterstitialAdFailedToDisplayEvent);
  Listen(inter.OnAdClickedEvent, &AdsManager::OnInterstitialClickedEvent);
  Listen(inter.OnAdHiddenEvent, &AdsManager::OnInterstitialHiddenEvent);
  Listen(inter.OnAdRevenuePaidEvent, &AdsManager::OnInterPaid);
  // Loads only after the handlers are in place, so the outcome of the very first load reaches them
  // and can start the retry sequence.
  LoadInterstitial();
}

void AdsManager::InitializeRewardedAds() {
  platform::RewardedAdEvents& rewarded = AdMediation::RewardedEvents;
  Listen(rewarded.OnAdLoadedEvent, &AdsManager::OnRewardedAdLoadedEvent);
  Listen(rewarded.OnAdLoadFailedEvent, &AdsManager::OnRewardedAdLoadFailedEvent);
  Listen(rewarded.OnAdDisplayedEvent, &AdsManager::OnRewardedAdDisplayedEvent);
  Listen(rewarded.OnAdDisplayFailedEvent, &AdsManager::OnRewardedAdFailedToDisplayEvent);
  Listen(rewarded.OnAdClickedEvent, &AdsManager::OnRewardedAdClickedEvent);
  Listen(rewarded.OnAdHiddenEvent, &AdsManager::OnRewardedAdHiddenEvent);
  Listen(rewarded.OnAdReceivedRewardEvent, &AdsManager::OnRewardedAdReceivedRewardEvent);
  Listen(rewarded.OnAdRevenuePaidEvent, &AdsManager::OnRewardedAdRevenuePaidEvent);
  // As with interstitials, the first load waits until the callbacks are hooked up.
  LoadRewardedAd();
}

// ---- Banner: nothing to do; the service reloads banners itself ----
void AdsManager::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) {}
void AdsManager::OnBannerAdLoadFailedEvent(const std::string&, const AdError&) {}
void AdsManager::OnBannerAdClickedEvent(const std::string&, const AdInfo&) {}
void AdsManager::OnBannerAdRevenuePaidEvent(const std::string&, const AdInfo&) {}
void AdsManager::OnBannerAdExpandedEvent(const std::string&, const AdInfo&) {}
void AdsManager::OnBannerAdCollapsedEvent(const std::string&, const AdInfo&) {}

// ---- Interstitial ----
void AdsManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) { retryAttempt = 0; }

void AdsManager::OnInterstitialLoadFailedEvent(const std::string&, const AdError&) {
  // Counted before the delay is worked out, so the first failure waits 2 s and not 1 s. The
  // counter itself keeps growing past 6; only the delay is capped.
  ++retryAttempt;
  // The text is the name under which Visit lists the load operation. If that load fails too, this
  // callback runs again with a longer delay.
  Invoke("LoadInterstitial", RetryDelaySeconds(retryAttempt));
}

// Both the hidden and the failed-to-display callback must lower this flag again, or the game would
// stay frozen after the ad.
void AdsManager::OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) { GameManager::AdFreeze = true; }

void AdsManager::OnInterstitialAdFailedToDisplayEvent(const std::string&, const AdError&, const AdInfo&) {
  GameManager::AdFreeze = false;
  LoadInterstitial();
}

void AdsManager::OnInterstitialClickedEvent(const std::string&, const AdInfo&) {}

void AdsManager::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
  GameManager::AdFreeze = false;
  LoadInterstitial();
}

void AdsManager::OnInterPaid(const std::string&, const AdInfo&) {}

// ---- Rewarded ----
void AdsManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) { RewardedretryAttempt = 0; }

// Uses a counter of its own, so failing rewarded loads do not lengthen the wait for interstitials.
void AdsManager::OnRewardedAdLoadFailedEvent(const std::string&, const AdError&) {
  ++RewardedretryAttempt;
  Invoke("LoadRewardedAd", RetryDelaySeconds(RewardedretryAttempt));
}

void AdsManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdError&, const AdInfo&) {
  LoadRewardedAd();
}

void AdsManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {}

// Runs when the ad closes, whether or not a reward was earned, so it only loads the next ad and
// leaves WhichReward alone.
void AdsManager::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) { LoadRewardedAd(); }

// The service's reward amount and label play no part: the key says what is granted.
void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&) {
  // A match empties the key, so a second reward callback without a new request finds no row and
  // grants nothing. The result is not needed here.
  DispatchReward(WhichReward);
}

void AdsManager::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo&) {}

// The texts are the names by which fields and operations are known outside this class, so renaming
// a member does not require changing its text. The subscription list and the service callbacks are
// not listed.
void AdsManager::Visit(platform::Visitor& v) {
  v.Field("bannerAdUnitId", bannerAdUnitId);
  v.Field("adUnitId", adUnitId);
  v.Field("retryAttempt", retryAttempt);
  v.Field("RewardedadUnitId", RewardedadUnitId);
  v.Field("RewardedretryAttempt", RewardedretryAttempt);
  v.Field("MediationDebugger", MediationDebugger);
  v.Operation("ShowTestSuite", [this] { ShowTestSuite(); });
  v.Operation("ShowInterstitialAds", [this] { ShowInterstitialAds(); });
  v.Operation("ShowRewardAds", [this] { ShowRewardAds(); });
  v.Operation("LoadInterstitial", [this] { LoadInterstitial(); });
  v.Operation("LoadRewardedAd", [this] { LoadRewardedAd(); });
  v.Operation("InitializeBannerAds", [this] { InitializeBannerAds(); });
  v.Operation("InitializeInterstitialAds", [this] { InitializeInterstitialAds(); });
  v.Operation("InitializeRewardedAds", [this] { InitializeRewardedAds(); });
}

}  // namespace game
