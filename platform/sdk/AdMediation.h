#pragma once
// The ad mediation service. The game opens no network connection, so this is our own stand-in,
// built to behave as a real mediation SDK does, so that the code calling it meets the hard
// cases: loads that take time, loads that come back empty, shows that fail, and ads the player
// closes early.
//
//   AdMediation::OnSdkInitializedEvent.Subscribe([] { AdMediation::LoadInterstitial(id); });
//   AdMediation::SetSdkKey(key);            // 86 letters, digits and '_'
//   AdMediation::SetUserId("USER_ID");
//   AdMediation::InitializeSdk();           // "initialised" arrives a few frames later
//
// Contract:
//   - Every report (the events of AdEvents.h) is raised on the main thread by the service's own
//     pass at the start of a frame (the engine's EarlyUpdate), never inside the call that caused
//     it and never in the same frame: a load, show or close in frame N is answered in frame N+1
//     at the earliest. A load answers after AdSettings::loadDelaySeconds of real time.
//   - A load is filled with the chance AdSettings::fillRate, else it fails with kNoFill; a show
//     of a ready ad fails with the chance displayFailureRate. One seeded stream draws both, so
//     the same settings and calls give the same results every run.
//   - Each interstitial and rewarded unit holds at most one loaded ad. Loading a unit that is
//     loading or ready changes nothing. Showing takes the ad out of the unit at once (it is no
//     longer ready), so the next load may begin while the ad is on screen.
//   - A shown ad covers the whole screen above the game and its UI: a generated picture, "AD"
//     and a countdown of AdSettings::countdownSeconds of real time (it runs while the game's time
//     scale is 0); once it ends a close control appears. A rewarded ad reports its reward when
//     the countdown ends, and only then; closing it before (its skip control) gives nothing.
//     Closing raises the hidden event. One full-screen ad is shown at a time.
//   - A banner is a strip across the screen at its position, in its background colour, showing
//     an ad once one is loaded; it reloads itself (every kBannerRefreshSeconds, or
//     kBannerRetrySeconds after a failed load). While a banner is shown at the top or bottom,
//     SafeArea keeps the canvases of the game out of its strip.
//   - The SDK key is checked when the service initialises and is never written anywhere: not
//     to the log, not to the debugger.
//   - Before InitializeSdk has succeeded, a load fails with kNotInitialized.
//
// The service is static, as the SDK it stands for is; ResetStatics brings it back to program
// start (nothing initialised, no listeners, nothing on screen).

#include <string>
#include <vector>

#include "platform/core/StaticsRegistry.h"
#include "platform/math/Math.h"
#include "platform/sdk/AdEvents.h"
#include "platform/sdk/AdSettings.h"

namespace platform {

enum class AdFormat { Banner, Interstitial, Rewarded };

/// "BANNER", "INTER" or "REWARDED", as AdInfo::adFormat spells it.
const char* AdFormatName(AdFormat format);

enum class BannerPosition {
  TopLeft, TopCenter, TopRight,
  CenterLeft, Centered, CenterRight,
  BottomLeft, BottomCenter, BottomRight,
};

/// Where a unit stands between loads.
enum class AdUnitState { Idle, Loading, Ready, Failed };

const char* AdUnitStateName(AdUnitState state);

/// One unit as the mediation debugger lists it.
struct AdUnitStatus {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  AdUnitState state = AdUnitState::Idle;
  int loads = 0;     ///< load attempts answered
  int fills = 0;     ///< of which brought an ad
  int shows = 0;     ///< ads displayed
  bool bannerShown = false;  ///< banners: the strip is on screen
};

/// The full-screen ad on screen.
struct ShownAd {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  float elapsedSeconds = 0.0f;  ///< real time since it was displayed
  float lengthSeconds = 0.0f;   ///< the countdown it started with
  bool finished = false;        ///< the countdown has ended (close control shown)
  bool closing = false;         ///< closed; the hidden event is on its way
  int creative = 0;             ///< which generated picture it shows
  /// Whole seconds left on the countdown, as shown (0 once finished).
  int SecondsLeft() const;
};

class AdMediation {
 public:
  static constexpr float kInitializeSeconds = 0.25f;   ///< from InitializeSdk to "initialised"
  static constexpr float kBannerRefreshSeconds = 30.0f;
  static constexpr float kBannerRetrySeconds = 10.0f;
  static constexpr std::size_t kSdkKeyLength = 86;
  static constexpr std::size_t kAdUnitIdLength = 16;

  // ---- Set-up ----
  /// Behaviour of loads and shows from the next load on; restarts the random stream from
  /// `settings.seed`.
  static void Configure(const AdSettings& settings);
  static const AdSettings& Settings();
  static void SetSdkKey(const std::string& key);
  static void SetUserId(const std::string& userId);
  static const std::string& UserId();
  /// Starts the service; "initialised" is raised kInitializeSeconds later. A key that is not 86
  /// letters, digits and '_' is reported with Log::Error (without the key) and the service stays
  /// uninitialised. A second call changes nothing.
  static void InitializeSdk();
  static bool IsInitialized();
  static inline AdEvent<> OnSdkInitializedEvent;

  // ---- Banners ----
  /// Creates the banner of `adUnitId` at `position` (hidden) and starts loading its first ad.
  static void CreateBanner(const std::string& adUnitId, BannerPosition position);
  static void SetBannerBackgroundColor(const std::string& adUnitId, const Vector4& color);
  static void ShowBanner(const std::string& adUnitId);
  static void HideBanner(const std::string& adUnitId);
  static inline BannerAdEvents BannerEvents;

  // ---- Interstitials ----
  static void LoadInterstitial(const std::string& adUnitId);
  static bool IsInterstitialReady(const std::string& adUnitId);
  static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {});
  static inline InterstitialAdEvents InterstitialEvents;

  // ---- Rewarded ads ----
  static void LoadRewardedAd(const std::string& adUnitId);
  static bool IsRewardedAdReady(const std::string& adUnitId);
  static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {});
  static inline RewardedAdEvents RewardedEvents;

  // ---- Mediation debugger: an overlay listing the units and their states ----
  static void ShowMediationDebugger();
  static void HideMediationDebugger();
  static bool IsMediationDebuggerShown();

  // ---- The player's side of a full-screen ad (its controls call these, as tests may) ----
  /// The full-screen ad on screen, or null.
  static const ShownAd* CurrentAd();
  /// The close control: closes the ad once its countdown has ended. False (nothing happens)
  /// before that, or with no ad on screen.
  static bool CloseAd();
  /// A rewarded ad's skip control: closes it before its end, giving up the reward. False for an
  /// interstitial, after the end (use CloseAd), or with no ad on screen.
  static bool SkipAd();
  /// A tap on the ad's picture: reports a click (the stand-in opens nothing).
  static void ClickAd();
  /// A tap on the shown banner's ad: reports a click on the banner unit.
  static void ClickBanner();

  // ---- Inspection ----
  static std::vector<AdUnitStatus> Units();
  /// Reports raised by calls but not yet delivered.
  static int PendingEventCount();
  /// Pixels of the screen's height that a shown banner covers (0 when none is shown).
  static float BannerStripPixels();

  /// The service's per-frame pass (its engine service calls it at EarlyUpdate).
  static void Pump();
  static void ResetStatics();
};

inline const bool kAdMediationStatics = RegisterStatics("AdMediation", &AdMediation::ResetStatics);

}  // namespace platform
