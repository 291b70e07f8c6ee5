/*
 * Records progression and ad impression events in memory and, when a path is set, appends each to
 * a file as one line of JSON. Both kinds of event meet in Record, which stamps the time, builds
 * the line, keeps the event and then hands the line to AppendLine. The file is opened by the first
 * event that needs it and closed after a failed write, so the next event tries again. All state is
 * static and shared, with no locking here.
 */
#include "platform/sdk/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace platform {

namespace {
double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The library's default object type sorts keys by name, so the order written here does not set the
// order in the file.
nlohmann::json ToJson(const AnalyticsEvent& event) {
  if (event.kind == AnalyticsEvent::Kind::Progression) {
    return {{"event", "progression"},
            {"status", ProgressionStatusName(event.status)},
            {"progression", event.progression},
            {"time", event.time}};
  }
  const AdImpression& impression = event.impression;
  return {{"event", "ad_impression"},       {"ad_unit_id", impression.adUnitId},
          {"ad_format", impression.adFormat}, {"network", impression.networkName},
          {"placement", impression.placement}, {"revenue", impression.revenue},
          {"time", event.time}};
}
}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  // Reached for a value cast from outside the enum.
  return "unknown";
}

void Analytics::Initialize() { ++initializeCount_; }

void Analytics::ProgressionEvent(ProgressionStatus status, std::string_view progression) {
  AnalyticsEvent event;
  event.kind = AnalyticsEvent::Kind::Progression;
  event.status = status;
  event.progression = std::string(progression);
  Record(std::move(event));
}

void Analytics::SubscribeToAdImpressions() {
  // A nonzero id means subscribed; a second subscription would record each impression twice.
  if (impressionSubscription_ != 0) return;
  impressionSubscription_ = AdImpressionChannel::Subscribe([](const AdImpression& impression) {
    AnalyticsEvent event;
    event.kind = AnalyticsEvent::Kind::AdImpression;
    event.impression = impression;
    Record(std::move(event));
  });
}

void Analytics::SetDataDirectory(const std::string& dataDir) {
  // Closing first makes the next event open the new path.
  CloseFile();
  path_ = dataDir.empty() ? std::string() : (std::filesystem::path(dataDir) / kFileName).string();
  writeFailureReported_ = false;
}

void Analytics::Record(AnalyticsEvent event) {
  event.time = NowSeconds();
  // Text that is not valid UTF-8 is written with replacement characters rather than refused.
  const std::string line = ToJson(event).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The line is built before this move, which leaves event without its contents.
  events_.push_back(std::move(event));
  AppendLine(line);
}

void Analytics::AppendLine(const std::string& line) {
  if (path_.empty()) return;
  if (!file_) OpenFile();
  bool written = file_ != nullptr;
  if (written) {
    written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputc('\n', file_) != EOF &&
              std::fflush(file_) == 0;
  }
  if (written) return;
  // Read before CloseFile, since fclose may change errno.
  const std::string reason = std::strerror(errno);
  CloseFile();  // the next event tries a fresh open
  if (writeFailureReported_) return;
  writeFailureReported_ = true;
  Log::Error("analytics: cannot write '" + path_ + "': " + reason +
             "; events are kept in memory only until it can be written again");
}

void Analytics::OpenFile() {
  // Mode a+ allows the last byte to be read while writes still go to the end; in an empty file the
  // seek fails and no newline is added.
  file_ = std::fopen(path_.c_str(), "a+");
  if (!file_) return;
  // A line cut short by a crash or a full disk is ended, so that the next event is a line of its own.
  if (std::fseek(file_, -1, SEEK_END) == 0 && std::fgetc(file_) != '\n') std::fputc('\n', file_);
}

void Analytics::CloseFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void Analytics::ResetStatics() {
  // Without this the channel would go on calling Record, and a new subscription would double each
  // impression.
  if (impressionSubscription_ != 0) AdImpressionChannel::Unsubscribe(impressionSubscription_);
  impressionSubscription_ = 0;
  CloseFile();
  events_.clear();
  initializeCount_ = 0;
  path_.clear();
  writeFailureReported_ = false;
}

}  // namespace platform
