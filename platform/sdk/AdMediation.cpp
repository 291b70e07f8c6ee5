/*
 * Simulates an ad mediation service: loads, shows, clicks and rewards are decided by a seeded
 * random stream and reported through events. Public calls change the single ServiceState and queue
 * a PendingEvent; they raise no ad event themselves. Pump, run once per frame by an engine
 * service, delivers what has fallen due, then advances the ad on screen, the banner strip and the
 * debugger panel. A fullscreen ad goes from Load to Ready, through Show to Displayed, and ends
 * with Hidden, with a Reward before it if a rewarded ad ran to its end.
 */
#include "platform/sdk/AdMediation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/EngineService.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/AdImpressions.h"
#include "platform/sdk/AdScreens.h"

namespace platform {

namespace {

// The networks a load may be filled by; names only, the stand-in talks to none of them.
constexpr const char* kNetworks[] = {"Sim network A", "Sim network B", "Sim network C"};
constexpr int kNetworkCount = static_cast<int>(sizeof(kNetworks) / sizeof(kNetworks[0]));

enum class EventKind {
  Initialized,
  LoadResult,     ///< a load's delay is over: filled or not is drawn on delivery
  LoadFailed,     ///< a load refused at once (not initialised, bad unit id)
  Displayed,
  DisplayFailed,
  RevenuePaid,
  Clicked,
  Reward,
  Hidden,
};

// One ad unit, identified by format and id together, so the same id under two formats makes two
// units. Units are added by UnitFor and stay until ResetStatics.
struct Unit {
  AdFormat format = AdFormat::Interstitial;
  std::string id;
  AdUnitState state = AdUnitState::Idle;
  // Counts load results delivered, not requests made: a load still under way is not in it yet.
  int loads = 0;
  int fills = 0;
  int shows = 0;
  AdInfo loaded;  ///< the ad it holds while Ready (banners: the one on the strip)
  int creative = 0;
  // Banners only.
  bool bannerShown = false;
  BannerPosition position = BannerPosition::BottomCenter;
  Vector4 background{0.0f, 0.0f, 0.0f, 0.0f};
  double nextBannerLoad = -1.0;  ///< unscaled time of its next own load; negative: none
};

// A report waiting for Pump. Both the frame and the time condition must hold before it is
// delivered. It carries its own copy of the ad's details, so it still describes the right ad after
// the unit has moved on.
struct PendingEvent {
  std::int64_t notBeforeFrame = 0;
  double dueTime = 0.0;
  EventKind kind = EventKind::Initialized;
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  AdInfo info;
  AdError error;
  int creative = 0;
};

struct ServiceState {
  AdSettings settings;
  std::uint64_t random = 0;
  std::string sdkKey;  ///< held only to be checked; never written anywhere
  std::string userId;
  bool initializing = false;
  bool initialized = false;
  bool debuggerShown = false;
  std::uint64_t debuggerVersion = 0;  ///< what the debugger shows was built at this version
  std::vector<Unit> units;
  std::vector<PendingEvent> pending;
  std::vector<PendingEvent> due;  ///< scratch of Pump, kept for its capacity
  bool hasShownAd = false;
  // Covers the gap between an accepted Show and its delivery, when `hasShownAd` is still false;
  // without it a second Show in that gap would be accepted too.
  bool displayPending = false;  ///< a Displayed report is on its way
  ShownAd shown;
  AdInfo shownInfo;  ///< the ad on screen, for its later reports
  // The frame in which the ad appeared; its countdown starts in a later one.
  std::int64_t shownFrame = 0;
  // Starts above `debuggerVersion`, so the first refresh of a shown debugger builds its text.
  std::uint64_t version = 1;  ///< grows with every change the debugger lists
  int nextCreative = 0;
};

// The one state that all functions here share, constructed on first use.
ServiceState& S() {
  static ServiceState state;
  return state;
}

// The same seed and the same order of calls give the same fills, networks and revenues. The
// shifted seed covers only the low 33 bits, so the XOR can never produce a zero state.
void SeedRandom(std::uint32_t seed) { S().random = 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(seed) << 1); }

// splitmix64: a small stream of our own, so ad draws never disturb the game's random numbers.
double NextUniform() {
  std::uint64_t z = (S().random += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Keeps the top 53 bits and scales them by 2^-53, giving a value from 0 up to but not including
  // 1. A test of the form `NextUniform() < rate` therefore never passes at rate 0 and always
  // passes at rate 1.
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

bool IsKeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool ValidSdkKey(const std::string& key) {
  return key.size() == AdMediation::kSdkKeyLength && std::all_of(key.begin(), key.end(), IsKeyChar);
}
bool ValidUnitId(const std::string& id) {
  return id.size() == AdMediation::kAdUnitIdLength && std::all_of(id.begin(), id.end(), IsLowerHex);
}

// Must follow every change to something DebuggerLines prints, or an open debugger keeps showing
// the old text.
void MarkChanged() { ++S().version; }

Unit* FindUnit(AdFormat format, const std::string& id) {
  for (Unit& unit : S().units)
    if (unit.format == format && unit.id == id) return &unit;
  return nullptr;
}

// Adding a unit can move the others in the vector, so pointers and references to units taken
// before the call must not be used after it.
Unit& UnitFor(AdFormat format, const std::string& id) {
  if (Unit* found = FindUnit(format, id)) return *found;
  Unit unit;
  unit.format = format;
  unit.id = id;
  S().units.push_back(std::move(unit));
  MarkChanged();
  return S().units.back();
}

// Pumps the service once per frame, before the game's Start and Update.
class AdMediationService final : public EngineService {
 public:
  void EarlyUpdate() override { AdMediation::Pump(); }
};

// Registers the pump on first need and does nothing once it is there. Without it queued events
// would wait forever.
void EnsurePump() {
  if (Engine::GetService<AdMediationService>() == nullptr) Engine::AddService<AdMediationService>();
}

// Queues a report for the next frame at the earliest, even with no delay; a negative delay counts
// as 0. At frame 100 and time 10.0, a delay of 1.5 makes it due once the frame is at least 101 and
// the time at least 11.5. Callers fill in the rest through the returned reference, which holds
// only until the next Enqueue.
PendingEvent& Enqueue(EventKind kind, AdFormat format, const std::string& id, double delaySeconds) {
  EnsurePump();
  PendingEvent event;
  event.notBeforeFrame = Time::frameCount + 1;
  event.dueTime = Time::unscaledTimeAsDouble + std::max(0.0, delaySeconds);
  event.kind = kind;
  event.format = format;
  event.adUnitId = id;
  S().pending.push_back(std::move(event));
  return S().pending.back();
}

// Fills in only the unit id and format of the ad, so the network name stays empty and the revenue
// stays negative, meaning unknown.
void EnqueueError(EventKind kind, AdFormat format, const std::string& id, int code, const char* message) {
  PendingEvent& event = Enqueue(kind, format, id, 0.0);
  event.error = {code, message};
  event.info.adUnitId = id;
  event.info.adFormat = AdFormatName(format);
}

double DrawRevenue(AdFormat format) {
  const double base = format == AdFormat::Banner ? 0.0004 : format == AdFormat::Interstitial ? 0.008 : 0.015;
  return base * (0.5 + NextUniform());
}

// Starts a load or queues its refusal. The service check comes before the id check, so a bad id on
// an uninitialised service reports kNotInitialized. A refused load adds no unit.
void Load(AdFormat format, const std::string& id) {
  if (!S().initialized) {
    EnqueueError(EventKind::LoadFailed, format, id, AdErrorCode::kNotInitialized, "The ad service is not initialised");
    return;
  }
  if (!ValidUnitId(id)) {
    EnqueueError(EventKind::LoadFailed, format, id, AdErrorCode::kInvalidAdUnit,
                 "The ad unit id is not 16 lower-case hexadecimal digits");
    return;
  }
  Unit& unit = UnitFor(format, id);
  // A load already under way answers for this request too; no extra report follows.
  if (unit.state == AdUnitState::Loading) return;
  // A fullscreen ad that is ready is kept until shown. A banner loads again in this state, which
  // is how it refreshes.
  if (unit.state == AdUnitState::Ready && format != AdFormat::Banner) return;
  unit.state = AdUnitState::Loading;
  MarkChanged();
  Enqueue(EventKind::LoadResult, format, id, S().settings.loadDelaySeconds);
}

// Takes the ad out of a Ready unit and queues either Displayed or DisplayFailed; the caller learns
// the outcome only from that report.
void Show(AdFormat format, const std::string& id, const std::string& placement) {
  Unit* unit = FindUnit(format, id);
  if (unit == nullptr || unit->state != AdUnitState::Ready) {
    EnqueueError(EventKind::DisplayFailed, format, id, AdErrorCode::kNotReady, "No ad is ready to show");
    return;
  }
  // Refused before the unit is touched, so its ad stays Ready for a later try.
  if (S().hasShownAd || S().displayPending) {
    EnqueueError(EventKind::DisplayFailed, format, id, AdErrorCode::kDisplayFailed, "Another ad is on screen");
    return;
  }
  // The ad leaves the unit now, shown or not: a failed show has used it up as well.
  AdInfo info = unit->loaded;
  info.placement = placement;
  unit->state = AdUnitState::Idle;
  MarkChanged();
  if (NextUniform() < S().settings.displayFailureRate) {
    PendingEvent& event = Enqueue(EventKind::DisplayFailed, format, id, 0.0);
    event.error = {AdErrorCode::kDisplayFailed, "The ad could not be shown"};
    event.info = std::move(info);
    return;
  }
  // Set at once rather than on delivery, so that further calls to Show are refused from now on.
  S().displayPending = true;
  PendingEvent& event = Enqueue(EventKind::Displayed, format, id, 0.0);
  event.info = std::move(info);
  event.creative = unit->creative;
}

// Settles a load whose delay is over. The fill rate is read here, so a Configure call made during
// the delay still affects the result.
void DeliverLoadResult(const PendingEvent& event) {
  Unit* unit = FindUnit(event.format, event.adUnitId);
  if (unit == nullptr) return;
  ++unit->loads;
  const bool filled = NextUniform() < S().settings.fillRate;
  MarkChanged();
  if (!filled) {
    // Only the state changes: `loaded`, `creative` and `fills` keep their values, so a banner that
    // was filled before goes on showing its previous ad.
    unit->state = AdUnitState::Failed;
    const AdError error{AdErrorCode::kNoFill, "No fill"};
    if (unit->format == AdFormat::Banner) {
      // Banners retry by themselves; the other formats stay Failed until the game asks for another
      // load.
      unit->nextBannerLoad = Time::unscaledTimeAsDouble + AdMediation::kBannerRetrySeconds;
      AdMediation::BannerEvents.OnAdLoadFailedEvent.Raise(unit->id, error);
    } else if (unit->format == AdFormat::Interstitial) {
      AdMediation::InterstitialEvents.OnAdLoadFailedEvent.Raise(unit->id, error);
    } else {
      AdMediation::RewardedEvents.OnAdLoadFailedEvent.Raise(unit->id, error);
    }
    return;
  }
  ++unit->fills;
  unit->state = AdUnitState::Ready;
  unit->loaded = {};
  unit->loaded.adUnitId = unit->id;
  unit->loaded.adFormat = AdFormatName(unit->format);
  // The draw is scaled to an index: 0.5 * 3 = 1.5 picks entry 1. The minimum holds the index
  // within the table.
  unit->loaded.networkName = kNetworks[std::min(kNetworkCount - 1, static_cast<int>(NextUniform() * kNetworkCount))];
  unit->loaded.revenue = DrawRevenue(unit->format);
  // Creatives are handed out in turn across all units and formats, starting over after the last
  // one.
  unit->creative = S().nextCreative++ % ad_screens::kCreativeCount;
  const AdInfo info = unit->loaded;
  if (unit->format == AdFormat::Banner) {
    // The refresh is scheduled whether or not the banner is shown; only the impression below
    // depends on that.
    unit->nextBannerLoad = Time::unscaledTimeAsDouble + AdMediation::kBannerRefreshSeconds;
    AdMediation::BannerEvents.OnAdLoadedEvent.Raise(unit->id, info);
    // A banner's ad is seen as soon as it is on the strip.
    if (unit->bannerShown) {
      AdImpressionChannel::Publish({info.adUnitId, info.adFormat, info.networkName, info.placement, info.revenue});
      AdMediation::BannerEvents.OnAdRevenuePaidEvent.Raise(unit->id, info);
    }
  } else if (unit->format == AdFormat::Interstitial) {
    AdMediation::InterstitialEvents.OnAdLoadedEvent.Raise(unit->id, info);
  } else {
    AdMediation::RewardedEvents.OnAdLoadedEvent.Raise(unit->id, info);
  }
}

// Reports a refused load. A refused id may have no unit, so the report uses the event's own
// fields, and the unit is updated only if it exists.
void DeliverLoadFailed(const PendingEvent& event) {
  if (Unit* unit = FindUnit(event.format, event.adUnitId)) {
    ++unit->loads;
    unit->state = AdUnitState::Failed;
    MarkChanged();
  }
  switch (event.format) {
    case AdFormat::Banner: AdMediation::BannerEvents.OnAdLoadFailedEvent.Raise(event.adUnitId, event.error); break;
    case AdFormat::Interstitial:
      AdMediation::InterstitialEvents.OnAdLoadFailedEvent.Raise(event.adUnitId, event.error);
      break;
    case AdFormat::Rewarded: AdMediation::RewardedEvents.OnAdLoadFailedEvent.Raise(event.adUnitId, event.error); break;
  }
}

// Puts the ad on screen. The state is complete before listeners are called, so CurrentAd already
// returns this ad inside their callbacks.
void DeliverDisplayed(const PendingEvent& event) {
  ServiceState& s = S();
  s.displayPending = false;
  if (Unit* unit = FindUnit(event.format, event.adUnitId)) ++unit->shows;
  s.hasShownAd = true;
  s.shown = {};
  s.shown.format = event.format;
  s.shown.adUnitId = event.adUnitId;
  // Copied at this point, so a later Configure does not change the length of an ad already
  // running.
  s.shown.lengthSeconds = s.settings.countdownSeconds;
  s.shown.creative = event.creative;
  s.shownInfo = event.info;
  s.shownFrame = Time::frameCount;
  MarkChanged();
  ad_screens::ShowFullscreen(s.shown, event.info.networkName);
  if (event.format == AdFormat::Interstitial)
    AdMediation::InterstitialEvents.OnAdDisplayedEvent.Raise(event.adUnitId, event.info);
  else
    AdMediation::RewardedEvents.OnAdDisplayedEvent.Raise(event.adUnitId, event.info);
  // Queued rather than raised here, so the impression and its revenue are reported in a later
  // frame than the display.
  Enqueue(EventKind::RevenuePaid, event.format, event.adUnitId, 0.0).info = event.info;
}

// Clears the ad before raising the report, so a listener may call Show for the next ad straight
// away without being refused.
void DeliverHidden(const PendingEvent& event) {
  ServiceState& s = S();
  s.hasShownAd = false;
  s.shown = {};
  MarkChanged();
  ad_screens::HideFullscreen();
  if (event.format == AdFormat::Interstitial)
    AdMediation::InterstitialEvents.OnAdHiddenEvent.Raise(event.adUnitId, event.info);
  else
    AdMediation::RewardedEvents.OnAdHiddenEvent.Raise(event.adUnitId, event.info);
}

// Turns one queued event into its state change and its public report. Several branches treat
// whatever is not an interstitial as rewarded; that holds because Show is called only for those
// two formats.
void Deliver(const PendingEvent& event) {
  const bool inter = event.format == AdFormat::Interstitial;
  switch (event.kind) {
    case EventKind::Initialized:
      S().initializing = false;
      S().initialized = true;
      MarkChanged();
      AdMediation::OnSdkInitializedEvent.Raise();
      break;
    case EventKind::LoadResult: DeliverLoadResult(event); break;
    case EventKind::LoadFailed: DeliverLoadFailed(event); break;
    case EventKind::Displayed: DeliverDisplayed(event); break;
    case EventKind::DisplayFailed:
      if (inter)
        AdMediation::InterstitialEvents.OnAdDisplayFailedEvent.Raise(event.adUnitId, event.error, event.info);
      else
        AdMediation::RewardedEvents.OnAdDisplayFailedEvent.Raise(event.adUnitId, event.error, event.info);
      break;
    case EventKind::RevenuePaid:
      // The shared impression channel hears of it before the unit's own listeners do.
      AdImpressionChannel::Publish({event.info.adUnitId, event.info.adFormat, event.info.networkName,
                                    event.info.placement, event.info.revenue});
      if (inter)
        AdMediation::InterstitialEvents.OnAdRevenuePaidEvent.Raise(event.adUnitId, event.info);
      else
        AdMediation::RewardedEvents.OnAdRevenuePaidEvent.Raise(event.adUnitId, event.info);
      break;
    case EventKind::Clicked:
      if (event.format == AdFormat::Banner)
        AdMediation::BannerEvents.OnAdClickedEvent.Raise(event.adUnitId, event.info);
      else if (inter)
        AdMediation::InterstitialEvents.OnAdClickedEvent.Raise(event.adUnitId, event.info);
      else
        AdMediation::RewardedEvents.OnAdClickedEvent.Raise(event.adUnitId, event.info);
      break;
    case EventKind::Reward:
      AdMediation::RewardedEvents.OnAdReceivedRewardEvent.Raise(event.adUnitId, AdReward{"reward", 1}, event.info);
      break;
    case EventKind::Hidden: DeliverHidden(event); break;
  }
}

void AdvanceShownAd() {
  ServiceState& s = S();
  if (!s.hasShownAd) return;
  ShownAd& ad = s.shown;
  // Time does not count in the frame the ad appeared, since that frame's delta had passed before
  // it was on screen. A closing ad stops counting as well, so a skipped one can no longer reach
  // its end and earn the reward.
  if (!ad.closing && s.shownFrame < Time::frameCount) {
    ad.elapsedSeconds += Time::unscaledDeltaTime;
    if (!ad.finished && ad.elapsedSeconds >= ad.lengthSeconds) {
      ad.finished = true;
      MarkChanged();
      // Watched to the end: only now is the reward earned.
      if (ad.format == AdFormat::Rewarded) Enqueue(EventKind::Reward, ad.format, ad.adUnitId, 0.0).info = s.shownInfo;
    }
  }
  ad_screens::UpdateFullscreen(ad);
}

// Starts the banner loads that are due and hands the strip its current contents. If several
// banners are shown, the last one in the list is drawn.
void RefreshBanners() {
  const Unit* strip = nullptr;
  for (Unit& unit : S().units) {
    if (unit.format != AdFormat::Banner) continue;
    if (unit.nextBannerLoad >= 0.0 && Time::unscaledTimeAsDouble >= unit.nextBannerLoad &&
        unit.state != AdUnitState::Loading) {
      // Cleared so that the load is not started again in the next frame; DeliverLoadResult sets
      // the next time. The Load call finds the existing unit and adds none, so the loop over the
      // units stays valid.
      unit.nextBannerLoad = -1.0;
      Load(AdFormat::Banner, unit.id);
    }
    if (unit.bannerShown) strip = &unit;
  }
  ad_screens::BannerView view;
  if (strip != nullptr) {
    view.shown = true;
    view.position = strip->position;
    view.background = strip->background;
    // Judged by past fills rather than by state, so the old ad stays visible while a refresh is
    // loading or after it failed.
    view.hasAd = strip->fills > 0;
    view.creative = strip->creative;
    view.networkName = strip->loaded.networkName;
  }
  ad_screens::UpdateBanner(view);
}

std::string Percent(float share) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(share) * 100.0);
  return text;
}

// Builds the panel's text, one entry per line. A banner's line ends like "ready, shown, filled 2
// of 3", while other formats end with how often they were displayed.
std::vector<std::string> DebuggerLines() {
  const ServiceState& s = S();
  std::vector<std::string> lines;
  lines.push_back(std::string("Service: ") + (s.initialized ? "initialised" : s.initializing ? "initialising" : "not initialised"));
  lines.push_back("User id: " + (s.userId.empty() ? std::string("(none)") : s.userId));
  char settings[160];
  std::snprintf(settings, sizeof settings, "Load %.1f s, fill %s, display failures %s, countdown %.1f s",
                static_cast<double>(s.settings.loadDelaySeconds), Percent(s.settings.fillRate).c_str(),
                Percent(s.settings.displayFailureRate).c_str(), static_cast<double>(s.settings.countdownSeconds));
  lines.push_back(settings);
  if (s.units.empty()) lines.push_back("No ad units yet");
  for (const Unit& unit : s.units) {
    std::string line = std::string(AdFormatName(unit.format)) + " " + unit.id + ": " + AdUnitStateName(unit.state);
    if (unit.format == AdFormat::Banner) line += unit.bannerShown ? ", shown" : ", hidden";
    line += ", filled " + std::to_string(unit.fills) + " of " + std::to_string(unit.loads);
    if (unit.format != AdFormat::Banner) line += ", shown " + std::to_string(unit.shows);
    lines.push_back(std::move(line));
  }
  return lines;
}

void RefreshDebugger() {
  ServiceState& s = S();
  // The text is rebuilt only when the version has moved since the last build.
  if (!s.debuggerShown || s.debuggerVersion == s.version) return;
  s.debuggerVersion = s.version;
  ad_screens::ShowDebugger(DebuggerLines());
}

}  // namespace

// These strings also go out as `adFormat` in reports and impressions, so changing one changes what
// listeners receive.
const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "BANNER";
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
  }
  return "UNKNOWN";
}

const char* AdUnitStateName(AdUnitState state) {
  switch (state) {
    case AdUnitState::Idle: return "idle";
    case AdUnitState::Loading: return "loading";
    case AdUnitState::Ready: return "ready";
    case AdUnitState::Failed: return "load failed";
  }
  return "unknown";
}

// Rounds up, so 5 seconds with 3.2 elapsed shows 2. Until AdvanceShownAd marks the ad finished the
// result is at least 1, so 0 always means that it can be closed.
int ShownAd::SecondsLeft() const {
  if (finished) return 0;
  return std::max(1, static_cast<int>(std::ceil(lengthSeconds - elapsedSeconds)));
}

// Replaces all settings and restarts the random stream. Loads already queued keep the delay they
// were given.
void AdMediation::Configure(const AdSettings& settings) {
  S().settings = settings;
  SeedRandom(settings.seed);
  MarkChanged();
}

const AdSettings& AdMediation::Settings() { return S().settings; }

// Stored unchecked; InitializeSdk judges it. The debugger does not list the key, so no change is
// marked.
void AdMediation::SetSdkKey(const std::string& key) { S().sdkKey = key; }

void AdMediation::SetUserId(const std::string& userId) {
  S().userId = userId;
  MarkChanged();
}

const std::string& AdMediation::UserId() { return S().userId; }

bool AdMediation::IsInitialized() { return S().initialized; }

// Does nothing while starting or once started. A malformed key leaves both flags false, so the
// call can be repeated after setting another key. Completion comes later through
// OnSdkInitializedEvent.
void AdMediation::InitializeSdk() {
  ServiceState& s = S();
  if (s.initialized || s.initializing) return;
  if (!ValidSdkKey(s.sdkKey)) {
    Log::Error("Ad mediation: the SDK key must be " + std::to_string(kSdkKeyLength) +
               " letters, digits and '_' (it has " + std::to_string(s.sdkKey.size()) +
               " characters); the service stays uninitialised");
    return;
  }
  s.initializing = true;
  MarkChanged();
  // The format is only a filler: Deliver ignores it for this kind.
  Enqueue(EventKind::Initialized, AdFormat::Banner, {}, kInitializeSeconds);
}

// Creates the banner, or moves an existing one, and asks for a load. It starts hidden until
// ShowBanner. Call it after initialisation: an earlier load is refused, and a refusal schedules no
// retry.
void AdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  if (!ValidUnitId(adUnitId)) {
    EnqueueError(EventKind::LoadFailed, AdFormat::Banner, adUnitId, AdErrorCode::kInvalidAdUnit,
                 "The ad unit id is not 16 lower-case hexadecimal digits");
    return;
  }
  Unit& unit = UnitFor(AdFormat::Banner, adUnitId);
  unit.position = position;
  MarkChanged();
  Load(AdFormat::Banner, adUnitId);
}

// Needs a banner made by CreateBanner and is ignored otherwise. The strip picks the colour up at
// the next pump.
void AdMediation::SetBannerBackgroundColor(const std::string& adUnitId, const Vector4& color) {
  if (Unit* unit = FindUnit(AdFormat::Banner, adUnitId)) unit->background = color;
}

void AdMediation::ShowBanner(const std::string& adUnitId) {
  Unit* unit = FindUnit(AdFormat::Banner, adUnitId);
  if (unit == nullptr || unit->bannerShown) return;
  // The strip is drawn from Pump, so showing a banner needs the pump even when no event is queued.
  EnsurePump();
  unit->bannerShown = true;
  MarkChanged();
}

void AdMediation::HideBanner(const std::string& adUnitId) {
  if (Unit* unit = FindUnit(AdFormat::Banner, adUnitId); unit != nullptr && unit->bannerShown) {
    unit->bannerShown = false;
    MarkChanged();
  }
}

void AdMediation::LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }

bool AdMediation::IsInterstitialReady(const std::string& adUnitId) {
  const Unit* unit = FindUnit(AdFormat::Interstitial, adUnitId);
  return unit != nullptr && unit->state == AdUnitState::Ready;
}

void AdMediation::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
  Show(AdFormat::Interstitial, adUnitId, placement);
}

void AdMediation::LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }

bool AdMediation::IsRewardedAdReady(const std::string& adUnitId) {
  const Unit* unit = FindUnit(AdFormat::Rewarded, adUnitId);
  return unit != nullptr && unit->state == AdUnitState::Ready;
}

void AdMediation::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
  Show(AdFormat::Rewarded, adUnitId, placement);
}

void AdMediation::ShowMediationDebugger() {
  EnsurePump();
  S().debuggerShown = true;
  // Versions start at 1 and only grow, so 0 never matches and the text is rebuilt at once.
  S().debuggerVersion = 0;
  RefreshDebugger();
}

void AdMediation::HideMediationDebugger() {
  S().debuggerShown = false;
  ad_screens::HideDebugger();
}

bool AdMediation::IsMediationDebuggerShown() { return S().debuggerShown; }

// Points into the service's own state, so the contents change as the ad runs; do not keep it
// across frames. It stays non-null while the ad is closing, until Hidden is delivered.
const ShownAd* AdMediation::CurrentAd() { return S().hasShownAd ? &S().shown : nullptr; }

// Accepts one close, and only after the countdown has ended. The ad stays on screen until the
// queued Hidden report is delivered.
bool AdMediation::CloseAd() {
  ServiceState& s = S();
  if (!s.hasShownAd || s.shown.closing || !s.shown.finished) return false;
  s.shown.closing = true;
  Enqueue(EventKind::Hidden, s.shown.format, s.shown.adUnitId, 0.0).info = s.shownInfo;
  return true;
}

// Leaves a rewarded ad before its end, without the reward. Interstitials cannot be skipped, and a
// finished ad goes through CloseAd.
bool AdMediation::SkipAd() {
  ServiceState& s = S();
  if (!s.hasShownAd || s.shown.closing || s.shown.finished || s.shown.format != AdFormat::Rewarded) return false;
  s.shown.closing = true;
  Enqueue(EventKind::Hidden, s.shown.format, s.shown.adUnitId, 0.0).info = s.shownInfo;
  return true;
}

// Each call queues one click report; the ad stays open.
void AdMediation::ClickAd() {
  ServiceState& s = S();
  if (!s.hasShownAd || s.shown.closing) return;
  Enqueue(EventKind::Clicked, s.shown.format, s.shown.adUnitId, 0.0).info = s.shownInfo;
}

void AdMediation::ClickBanner() {
  for (const Unit& unit : S().units) {
    // Hidden banners and those never filled have nothing on the strip to click.
    if (unit.format != AdFormat::Banner || !unit.bannerShown || unit.fills == 0) continue;
    Enqueue(EventKind::Clicked, AdFormat::Banner, unit.id, 0.0).info = unit.loaded;
    return;
  }
}

std::vector<AdUnitStatus> AdMediation::Units() {
  std::vector<AdUnitStatus> out;
  for (const Unit& unit : S().units)
    out.push_back({unit.format, unit.id, unit.state, unit.loads, unit.fills, unit.shows, unit.bannerShown});
  return out;
}

int AdMediation::PendingEventCount() { return static_cast<int>(S().pending.size()); }

float AdMediation::BannerStripPixels() { return ad_screens::BannerStripPixels(); }

// Splits the queue into due and waiting events first, then delivers, so listeners can queue new
// events without disturbing the pass. The screens are updated last and so reflect what was just
// delivered.
void AdMediation::Pump() {
  ServiceState& s = S();
  // Delivered in the order they were raised; a report that a listener raises while this pass
  // runs belongs to a later frame.
  s.due.clear();
  // Waiting events slide down over the gaps and keep their order: with A, B and C queued and only
  // B due, `due` gets B and `pending` becomes A, C. The test against `i` avoids moving an event
  // onto itself.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < s.pending.size(); ++i) {
    PendingEvent& event = s.pending[i];
    const bool isDue = event.notBeforeFrame <= Time::frameCount && event.dueTime <= Time::unscaledTimeAsDouble;
    if (isDue)
      s.due.push_back(std::move(event));
    else if (kept != i)
      s.pending[kept++] = std::move(event);
    else
      ++kept;
  }
  s.pending.resize(kept);
  // Listeners may call back into the service; what they raise goes to `pending`, not `due`.
  for (std::size_t i = 0; i < s.due.size(); ++i) Deliver(s.due[i]);
  s.due.clear();
  AdvanceShownAd();
  RefreshBanners();
  RefreshDebugger();
}

// Returns to default settings, so a game must call Configure, SetSdkKey and InitializeSdk again.
// Queued events are dropped unreported, and all listeners are removed.
void AdMediation::ResetStatics() {
  ServiceState& s = S();
  s = ServiceState{};
  SeedRandom(s.settings.seed);
  OnSdkInitializedEvent.Clear();
  BannerEvents.Clear();
  InterstitialEvents.Clear();
  RewardedEvents.Clear();
  ad_screens::Reset();
}

}  // namespace platform
