#pragma once
// The channel on which the ad mediation service reports each ad impression (with its revenue).
// The ad service publishes; listeners such as analytics subscribe. Everything runs on the main
// thread, so a listener is called from inside Publish.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/StaticsRegistry.h"

namespace platform {

struct AdImpression {
  std::string adUnitId;     ///< the unit that showed the ad
  std::string adFormat;     ///< "BANNER", "INTER" or "REWARDED"
  std::string networkName;  ///< the network that filled the ad
  std::string placement;    ///< empty when the show call named none
  double revenue = 0.0;     ///< in US dollars; negative when the network did not report it
};

class AdImpressionChannel {
 public:
  using Listener = std::function<void(const AdImpression&)>;

  /// Returns the id that Unsubscribe takes (never 0).
  static int Subscribe(Listener listener);
  static void Unsubscribe(int id);
  /// Calls every listener subscribed when the call begins, in the order they subscribed. A
  /// listener may subscribe or unsubscribe others; that takes effect from the next report.
  static void Publish(const AdImpression& impression);
  static int ListenerCount() { return static_cast<int>(listeners_.size()); }

  /// No listeners: the state at program start.
  static void ResetStatics();

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  static inline std::vector<Entry> listeners_;
  static inline int nextId_ = 1;
};

inline const bool kAdImpressionChannelStatics = RegisterStatics("AdImpressionChannel", &AdImpressionChannel::ResetStatics);

}  // namespace platform
