/*
 * Checks that analytics events end up in two places, a list in memory and a log file with one JSON
 * object per line, and that ad impressions reach them through a publish and subscribe channel. An
 * event goes in through a static call, then the tests compare the list with the lines read back
 * from a temporary folder. Analytics and the channel keep their state in statics, so each test
 * starts from a reset, and events go to disk once a data directory has been set. Further cases
 * cover awkward text, failed writes, a half-written last line and a listener removed during a
 * report.
 */
#include "platform/sdk/Analytics.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/testing/TempFolder.h"
#include "platform/sdk/AdImpressions.h"

namespace platform {
namespace {

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Analytics::ResetStatics();
    AdImpressionChannel::ResetStatics();
  }
  // Runs before the members are destroyed, so the statics drop their log path while the temporary
  // folder still exists.
  void TearDown() override {
    Analytics::ResetStatics();
    AdImpressionChannel::ResetStatics();
  }

  std::string LogFile() const { return (dir_ / "analytics.jsonl").string(); }
  // Reads the file afresh on each call, so an event must be on disk by the time the call that
  // logged it returns. A missing file gives an empty list, and a last line without a newline still
  // counts.
  std::vector<std::string> Lines() const {
    std::ifstream in(LogFile());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static double Now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  }

  // Must stay above dir_, which is initialised from it: members are built in declaration order.
  const testing::TempFolder folder_{"tb-analytics"};
  const std::filesystem::path dir_ = folder_.path();
};

TEST_F(AnalyticsTest, ProgressionEventsAreKeptInMemoryAndAppendedAsJsonLines) {
  // The temporary stream closes at the end of this statement, so the seeded line is on disk before
  // Analytics touches the file.
  std::ofstream(LogFile()) << R"({"event":"progression","status":"start","progression":"World0/Stage0","time":1})"
                           << "\n";
  Analytics::SetDataDirectory(dir_.string());
  EXPECT_EQ(Analytics::LogPath(), LogFile());
  Analytics::Initialize();
  EXPECT_TRUE(Analytics::IsInitialized());

  struct Case {
    ProgressionStatus status;
    const char* statusText;
    const char* progression;
  };
  const Case cases[] = {{ProgressionStatus::Start, "start", "World1/Stage1"},
                        {ProgressionStatus::Complete, "complete", "World1/Stage1"},
                        {ProgressionStatus::Fail, "fail", "World2/Stage5"}};
  const double before = Now();
  for (const Case& c : cases) Analytics::ProgressionEvent(c.status, c.progression);

  const auto& events = Analytics::Events();
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(events.size(), std::size(cases));
  ASSERT_EQ(lines.size(), std::size(cases) + 1) << "earlier lines are kept";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(events[i].kind, AnalyticsEvent::Kind::Progression);
    EXPECT_EQ(events[i].status, cases[i].status);
    EXPECT_EQ(events[i].progression, cases[i].progression);
    const auto json = nlohmann::json::parse(lines[i + 1]);
    EXPECT_EQ(json.at("event"), "progression");
    EXPECT_EQ(json.at("status"), cases[i].statusText);
    EXPECT_EQ(json.at("progression"), cases[i].progression);
    EXPECT_GE(json.at("time").get<double>(), before - 1.0);
    EXPECT_LE(json.at("time").get<double>(), Now() + 1.0);
    // Exact equality on purpose: memory and file must hold the same clock reading, written with
    // enough digits to parse back to the same double.
    EXPECT_EQ(json.at("time").get<double>(), events[i].time);
  }
}

TEST_F(AnalyticsTest, AwkwardTextStaysOneValidJsonLinePerEvent) {
  Analytics::SetDataDirectory(dir_.string());
  // Entry 4 is not valid UTF-8, which nlohmann's dump rejects with an exception by default; the
  // empty text checks that an event without a name still gets its line.
  const std::vector<std::string> texts = {"say \"hi\"", "two\nlines", "back\\slash", "tab\there",
                                          std::string("bad \xff\xfe utf8"), ""};
  for (const auto& text : texts) Analytics::ProgressionEvent(ProgressionStatus::Start, text);
  const std::vector<std::string> lines = Lines();
  // A raw newline written from "two\nlines" would split that event and give seven lines instead of
  // six.
  ASSERT_EQ(lines.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // With exceptions turned off, a bad line comes back as discarded, so the assertion can print
    // it.
    const auto json = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << lines[i];
    // JSON text cannot carry the bytes of entry 4 unchanged, so for that one it is enough that the
    // line parses.
    if (i != 4) {
      EXPECT_EQ(json.at("progression"), texts[i]);
    }
  }
  EXPECT_EQ(Analytics::Events()[4].progression, texts[4]) << "memory keeps the bytes as given";
}

TEST_F(AnalyticsTest, AdImpressionsAreRecordedOnlyWhileSubscribedAndOnlyOnce) {
  Analytics::SetDataDirectory(dir_.string());
  const AdImpression impression{"7b00000000000e01", "REWARDED", "SimNetwork", "", 0.0125};
  // Published before anyone subscribes, so it must leave no event behind, not even after the later
  // subscription.
  AdImpressionChannel::Publish(impression);
  EXPECT_TRUE(Analytics::Events().empty());

  Analytics::SubscribeToAdImpressions();
  // The repeat is deliberate: a second listener would record the next impression twice.
  Analytics::SubscribeToAdImpressions();
  EXPECT_TRUE(Analytics::IsSubscribedToAdImpressions());
  EXPECT_EQ(AdImpressionChannel::ListenerCount(), 1);
  AdImpressionChannel::Publish(impression);

  ASSERT_EQ(Analytics::Events().size(), 1u);
  const AnalyticsEvent& event = Analytics::Events()[0];
  EXPECT_EQ(event.kind, AnalyticsEvent::Kind::AdImpression);
  EXPECT_EQ(event.impression.adUnitId, impression.adUnitId);
  EXPECT_EQ(event.impression.revenue, impression.revenue);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  const auto json = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(json.at("event"), "ad_impression");
  EXPECT_EQ(json.at("ad_unit_id"), "7b00000000000e01");
  EXPECT_EQ(json.at("ad_format"), "REWARDED");
  EXPECT_EQ(json.at("network"), "SimNetwork");
  EXPECT_DOUBLE_EQ(json.at("revenue").get<double>(), 0.0125);

  // Only Analytics is reset here, so the count of 0 shows that it removes its own listener and
  // does not rely on the channel being cleared.
  Analytics::ResetStatics();
  EXPECT_EQ(AdImpressionChannel::ListenerCount(), 0) << "a reset unsubscribes";
}

TEST_F(AnalyticsTest, WithoutADataDirectoryEventsStayInMemory) {
  Analytics::ProgressionEvent(ProgressionStatus::Complete, "World1/Stage2");
  EXPECT_EQ(Analytics::Events().size(), 1u);
  EXPECT_TRUE(Analytics::LogPath().empty());
  EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

TEST_F(AnalyticsTest, AWriteFailureIsReportedOnceAndNeverStopsRecording) {
  struct Case {
    const char* name;
    void (*block)(const std::string& logFile);
  };
  // The two cases fail at different steps: a directory cannot be opened for writing, while
  // /dev/full opens normally and refuses the data when it is written out.
  const Case cases[] = {
      {"a folder in the way", [](const std::string& logFile) { std::filesystem::create_directory(logFile); }},
      {"a full disk", [](const std::string& logFile) { std::filesystem::create_symlink("/dev/full", logFile); }},
  };
  for (const Case& c : cases) {
    // Clears the events and the memory of an earlier report; otherwise the second case would count
    // six events.
    Analytics::ResetStatics();
    // Removes the blocking folder of the previous round, since a symlink cannot be created over an
    // existing entry.
    std::filesystem::remove_all(LogFile());
    c.block(LogFile());
    Analytics::SetDataDirectory(dir_.string());
    LogCapture log;
    for (int i = 0; i < 3; ++i) Analytics::ProgressionEvent(ProgressionStatus::Start, "World1/Stage1");
    EXPECT_EQ(Analytics::Events().size(), 3u) << c.name;
    ASSERT_EQ(log.Entries().size(), 1u) << c.name;
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.Entries()[0].text.find(LogFile()), std::string::npos) << log.Entries()[0].text;
  }
}

TEST_F(AnalyticsTest, ALineCutShortEarlierIsEndedBeforeTheNextEvent) {
  // No newline at the end, as after an interrupted write. The next event has to end this line
  // first, or both would merge into one unreadable line.
  std::ofstream(LogFile()) << R"({"event":"progre)";
  Analytics::SetDataDirectory(dir_.string());
  Analytics::ProgressionEvent(ProgressionStatus::Fail, "World3/Stage7");
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[1]).at("progression"), "World3/Stage7");
}

TEST(AdImpressionChannelTest, ListenersMayUnsubscribeDuringAReport) {
  AdImpressionChannel::ResetStatics();
  std::vector<int> heard;
  // Declared ahead of the first listener, which captures it by reference and reads the id when
  // called, after the second subscription has filled it in.
  int second = 0;
  const int first = AdImpressionChannel::Subscribe([&](const AdImpression&) {
    heard.push_back(1);
    AdImpressionChannel::Unsubscribe(second);
  });
  second = AdImpressionChannel::Subscribe([&](const AdImpression&) { heard.push_back(2); });
  AdImpressionChannel::Publish({});
  AdImpressionChannel::Publish({});
  // In the first report listener 1 removes listener 2, which still hears that report: 1, 2. The
  // second report reaches listener 1 alone, and unsubscribing the same id again must do no harm.
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 1}));
  AdImpressionChannel::Unsubscribe(first);
  EXPECT_EQ(AdImpressionChannel::ListenerCount(), 0);
  AdImpressionChannel::ResetStatics();
}

}  // namespace
}  // namespace platform
