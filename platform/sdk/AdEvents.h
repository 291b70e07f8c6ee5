#pragma once
// What the ad mediation service reports, and the events it reports it through. A listener
// subscribes a callable and keeps the id to unsubscribe with; every event is raised on the main
// thread by the service's own per-frame pass, never from inside the call that caused it (see
// AdMediation.h).

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// The ad that an event is about.
struct AdInfo {
  std::string adUnitId;
  std::string adFormat;     ///< "BANNER", "INTER" or "REWARDED"
  std::string networkName;  ///< the (simulated) network that filled it
  std::string placement;    ///< empty: the show call named none
  double revenue = -1.0;    ///< US dollars for one impression; negative when not known yet
};

/// Why a load or a show failed.
struct AdError {
  int code = 0;
  std::string message;
};

/// Error codes of AdError, as the service reports them.
namespace AdErrorCode {
inline constexpr int kNoFill = 204;            ///< no network had an ad to give
inline constexpr int kNotInitialized = -5601;  ///< a load before the service was initialised
inline constexpr int kInvalidAdUnit = -5602;   ///< the unit id is not 16 lower-case hex digits
inline constexpr int kDisplayFailed = -23;     ///< the ad could not be shown
inline constexpr int kNotReady = -24;          ///< a show with no ad loaded
}  // namespace AdErrorCode

/// The reward a rewarded ad reports once it has been watched to its end.
struct AdReward {
  std::string label;
  int amount = 0;
};

/// A list of listeners of one kind of report.
template <class... Args>
class AdEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Returns the id that Unsubscribe takes (never 0).
  int Subscribe(Listener listener) {
    const int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  void Unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
  }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }
  void Clear() { listeners_.clear(); }

  /// Calls every listener subscribed when the call begins, in the order they subscribed; one
  /// that unsubscribes others (or itself) during the pass takes effect from the next report.
  void Raise(const Args&... args) const {
    const std::vector<Entry> current = listeners_;
    for (const Entry& entry : current) {
      if (entry.listener) entry.listener(args...);
    }
  }

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

/// The six reports of a banner unit.
struct BannerAdEvents {
  AdEvent<std::string, AdInfo> OnAdLoadedEvent;
  AdEvent<std::string, AdError> OnAdLoadFailedEvent;
  AdEvent<std::string, AdInfo> OnAdClickedEvent;
  AdEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
  AdEvent<std::string, AdInfo> OnAdExpandedEvent;
  AdEvent<std::string, AdInfo> OnAdCollapsedEvent;
  void Clear();
};

/// The seven reports of an interstitial unit.
struct InterstitialAdEvents {
  AdEvent<std::string, AdInfo> OnAdLoadedEvent;
  AdEvent<std::string, AdError> OnAdLoadFailedEvent;
  AdEvent<std::string, AdInfo> OnAdDisplayedEvent;
  AdEvent<std::string, AdError, AdInfo> OnAdDisplayFailedEvent;
  AdEvent<std::string, AdInfo> OnAdClickedEvent;
  AdEvent<std::string, AdInfo> OnAdHiddenEvent;
  AdEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
  void Clear();
};

/// The eight reports of a rewarded unit.
struct RewardedAdEvents {
  AdEvent<std::string, AdInfo> OnAdLoadedEvent;
  AdEvent<std::string, AdError> OnAdLoadFailedEvent;
  AdEvent<std::string, AdInfo> OnAdDisplayedEvent;
  AdEvent<std::string, AdError, AdInfo> OnAdDisplayFailedEvent;
  AdEvent<std::string, AdInfo> OnAdClickedEvent;
  AdEvent<std::string, AdInfo> OnAdHiddenEvent;
  AdEvent<std::string, AdReward, AdInfo> OnAdReceivedRewardEvent;
  AdEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
  void Clear();
};

inline void BannerAdEvents::Clear() {
  OnAdLoadedEvent.Clear();
  OnAdLoadFailedEvent.Clear();
  OnAdClickedEvent.Clear();
  OnAdRevenuePaidEvent.Clear();
  OnAdExpandedEvent.Clear();
  OnAdCollapsedEvent.Clear();
}

inline void InterstitialAdEvents::Clear() {
  OnAdLoadedEvent.Clear();
  OnAdLoadFailedEvent.Clear();
  OnAdDisplayedEvent.Clear();
  OnAdDisplayFailedEvent.Clear();
  OnAdClickedEvent.Clear();
  OnAdHiddenEvent.Clear();
  OnAdRevenuePaidEvent.Clear();
}

inline void RewardedAdEvents::Clear() {
  OnAdLoadedEvent.Clear();
  OnAdLoadFailedEvent.Clear();
  OnAdDisplayedEvent.Clear();
  OnAdDisplayFailedEvent.Clear();
  OnAdClickedEvent.Clear();
  OnAdHiddenEvent.Clear();
  OnAdReceivedRewardEvent.Clear();
  OnAdRevenuePaidEvent.Clear();
}

}  // namespace platform
