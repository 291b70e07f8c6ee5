#pragma once
// Stand-in for the analytics service: it keeps every event in memory (tests read them) and, when a
// data directory is set, appends each as one JSON line to <dataDir>/analytics.jsonl, e.g.
//   {"event":"progression","status":"complete","progression":"World1/Stage1","time":1700000000.25}
//   {"event":"ad_impression","ad_unit_id":"...","ad_format":"REWARDED","network":"...",
//    "placement":"","revenue":0.002,"time":1700000000.5}
// "time" is seconds since the Unix epoch. A file that cannot be written is reported once through
// the log; the events still reach memory and the game goes on.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/AdImpressions.h"
#include "platform/core/StaticsRegistry.h"

namespace platform {

enum class ProgressionStatus { Start, Complete, Fail };

/// "start", "complete" or "fail", as written to the log.
const char* ProgressionStatusName(ProgressionStatus status);

struct AnalyticsEvent {
  enum class Kind { Progression, AdImpression };
  Kind kind = Kind::Progression;
  ProgressionStatus status = ProgressionStatus::Start;  ///< progression events
  std::string progression;                              ///< progression events, e.g. "World2/Stage5"
  AdImpression impression;                              ///< ad impression events
  double time = 0.0;                                    ///< seconds since the Unix epoch
};

class Analytics {
 public:
  static void Initialize();
  static bool IsInitialized() { return initializeCount_ > 0; }
  static int InitializeCount() { return initializeCount_; }

  static void ProgressionEvent(ProgressionStatus status, std::string_view progression);

  /// Records every impression published on AdImpressionChannel from now on. Subscribing again
  /// changes nothing: each impression is recorded once.
  static void SubscribeToAdImpressions();
  static bool IsSubscribedToAdImpressions() { return impressionSubscription_ != 0; }

  /// Where the JSON lines go: `dataDir`/analytics.jsonl, appended to. Empty: memory only.
  static void SetDataDirectory(const std::string& dataDir);
  static const std::string& LogPath() { return path_; }

  static const std::vector<AnalyticsEvent>& Events() { return events_; }

  /// Program-start state: nothing recorded, not initialised, not subscribed, no file.
  static void ResetStatics();

  static constexpr const char* kFileName = "analytics.jsonl";

 private:
  static void Record(AnalyticsEvent event);
  static void AppendLine(const std::string& line);
  static void OpenFile();
  static void CloseFile();

  static inline std::vector<AnalyticsEvent> events_;
  static inline int initializeCount_ = 0;
  static inline int impressionSubscription_ = 0;
  static inline std::string path_;
  static inline std::FILE* file_ = nullptr;
  static inline bool writeFailureReported_ = false;
};

inline const bool kAnalyticsStatics = RegisterStatics("Analytics", &Analytics::ResetStatics);

}  // namespace platform
