// The simulated ad mediation service as its caller sees it: reports in later frames only, loads
// that take time and may come back empty, shows that may fail, the full-screen ad with its
// countdown and close control, the reward only for an ad watched to its end, the banner strip
// that the game's canvases keep clear of, the debugger, and the settings file and flag.

#include "platform/sdk/AdMediation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/render/Screen.h"
#include "platform/sdk/AdImpressions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiLayout.h"

namespace platform {
namespace {

// 43 + 42 + 1 = 86 characters, the length that the key error has to mention.
const std::string kKey = std::string(43, 'K') + std::string(42, 'k') + "_";
// Unit ids are sixteen characters with lowercase hex digits. The bad id in the load test differs
// from this one only in its capital A.
const std::string kInter = "00000000000000a1";
const std::string kRewarded = "00000000000000b2";
const std::string kBanner = "00000000000000c3";

// Every report the service raised, in order, with the frame it arrived in.
struct Report {
  // Tests compare this text exactly. Failures carry their code at the end, as in "inter load
  // failed 204".
  std::string what;
  std::int64_t frame;
};

class AdMediationTest : public testing::SceneTest {
 protected:
  // Some tests call TearDown and SetUp again to start over inside one test, so this must leave no
  // earlier reports behind. The handlers only note what arrived and when; the tests judge the
  // order.
  void SetUp() override {
    SceneTest::SetUp();
    reports_.clear();
    // Every load is filled after half a second, which is why the tests step 0.6 seconds before
    // they expect an ad.
    Configure(/*fill=*/1.0f, /*delay=*/0.5f);
    AdMediation::OnSdkInitializedEvent.Subscribe([this] { Record("initialised"); });
    auto& inter = AdMediation::InterstitialEvents;
    inter.OnAdLoadedEvent.Subscribe([this](const std::string&, const AdInfo&) { Record("inter loaded"); });
    inter.OnAdLoadFailedEvent.Subscribe(
        [this](const std::string&, const AdError& e) { Record("inter load failed " + std::to_string(e.code)); });
    inter.OnAdDisplayedEvent.Subscribe([this](const std::string&, const AdInfo&) { Record("inter displayed"); });
    inter.OnAdDisplayFailedEvent.Subscribe([this](const std::string&, const AdError& e, const AdInfo&) {
      Record("inter display failed " + std::to_string(e.code));
    });
    inter.OnAdHiddenEvent.Subscribe([this](const std::string&, const AdInfo&) { Record("inter hidden"); });
    inter.OnAdRevenuePaidEvent.Subscribe([this](const std::string&, const AdInfo&) { Record("inter paid"); });
    inter.OnAdClickedEvent.Subscribe([this](const std::string&, const AdInfo&) { Record("inter clicked"); });
    auto& rewarded = AdMediation::RewardedEvents;
    rewarded.OnAdLoadedEvent.Subscribe([this](const std::string&, const AdInfo&) { Record("rewarded loaded"); });
    rewarded.OnAdDisplayedEvent.Subscribe([this](const std::string&, const AdInfo&) { Record("rewarded displayed"); });
    rewarded.OnAdReceivedRewardEvent.Subscribe(
        [this](const std::string&, const AdReward&, const AdInfo&) { Record("rewarded reward"); });
    rewarded.OnAdHiddenEvent.Subscribe([this](const std::string&, const AdInfo&) { Record("rewarded hidden"); });
  }

  // Builds a whole new settings object, so a call that passes only fill and delay also puts
  // failures, countdown and seed back to the defaults given here.
  static void Configure(float fill, float delay, float failures = 0.0f, float countdown = 2.0f, std::uint32_t seed = 1) {
    AdSettings settings;
    settings.fillRate = fill;
    settings.loadDelaySeconds = delay;
    settings.displayFailureRate = failures;
    settings.countdownSeconds = countdown;
    settings.seed = seed;
    AdMediation::Configure(settings);
  }

  void Record(std::string what) { reports_.push_back({std::move(what), Time::frameCount}); }

  // Brings the service up and then forgets the reports so far, so that tests can compare the list
  // without "initialised" in it. A failed ASSERT leaves only this helper, and the test body goes
  // on.
  void Initialize() {
    AdMediation::SetSdkKey(kKey);
    AdMediation::SetUserId("USER_ID");
    AdMediation::InitializeSdk();
    StepSeconds(AdMediation::kInitializeSeconds + 0.05f);
    ASSERT_TRUE(AdMediation::IsInitialized());
    reports_.clear();
  }

  std::vector<std::string> Said() const {
    std::vector<std::string> out;
    for (const Report& r : reports_) out.push_back(r.what);
    return out;
  }

  bool Said(const std::string& what) const {
    for (const Report& r : reports_)
      if (r.what == what) return true;
    return false;
  }

  // The frame of the first report with this text, or -1 when there is none. The -1 also fails a
  // check that the report came after some frame.
  std::int64_t FrameOf(const std::string& what) const {
    for (const Report& r : reports_)
      if (r.what == what) return r.frame;
    return -1;
  }

  // Loads the rewarded unit, shows it, and returns once it is on screen.
  void ShowLoadedRewarded() {
    AdMediation::LoadRewardedAd(kRewarded);
    // Relies on the 0.5 second delay and full fill rate from SetUp; a slower or emptier
    // configuration fails the check below.
    StepSeconds(0.6f);
    ASSERT_TRUE(AdMediation::IsRewardedAdReady(kRewarded));
    AdMediation::ShowRewardedAd(kRewarded);
    // These frames already run on the ad's countdown, so callers have slightly less than the full
    // time left.
    Step(2);
    ASSERT_NE(AdMediation::CurrentAd(), nullptr);
  }

  std::vector<Report> reports_;
};

TEST_F(AdMediationTest, InitialisesInALaterFrameAndRefusesABadKeyWithoutQuotingIt) {
  AdMediation::SetSdkKey(kKey);
  AdMediation::InitializeSdk();
  EXPECT_FALSE(AdMediation::IsInitialized());
  EXPECT_TRUE(Said().empty()) << "nothing is raised inside the call";
  StepSeconds(AdMediation::kInitializeSeconds + 0.05f);
  EXPECT_TRUE(AdMediation::IsInitialized());
  EXPECT_EQ(Said(), std::vector<std::string>{"initialised"});
  AdMediation::InitializeSdk();
  // Thirty frames give a second "initialised" report time to arrive, should one be raised.
  Step(30);
  EXPECT_EQ(Said().size(), 1u) << "a second initialise changes nothing";

  // Takes the service back to uninitialised, or the bad key would meet a service that is already
  // running.
  AdMediation::ResetStatics();
  const std::string badKey = "secret_" + std::string(70, 'x');  // 77 characters
  // Begins after the reset, so that the single entry expected below can only come from the bad
  // key.
  LogCapture log;
  AdMediation::SetSdkKey(badKey);
  AdMediation::InitializeSdk();
  Step(60);
  EXPECT_FALSE(AdMediation::IsInitialized());
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
  // The message must name the required length, so whoever set the key can correct it.
  EXPECT_NE(log.Entries()[0].text.find("86"), std::string::npos) << log.Entries()[0].text;
  EXPECT_EQ(log.Entries()[0].text.find("secret"), std::string::npos) << "the key is never logged";
}

TEST_F(AdMediationTest, ALoadAnswersAfterItsDelayWithAnAdOrAFailure) {
  struct Case {
    const char* name;
    bool initialize;
    std::string unit;
    float fill;
    float delay;
    const char* says;
    bool ready;
  };
  // Failures also answer through an event in a later frame, even when the service was never
  // initialised. The last case has no delay at all, yet its answer must wait for the next frame.
  const Case cases[] = {
      {"filled", true, kInter, 1.0f, 0.5f, "inter loaded", true},
      {"no fill", true, kInter, 0.0f, 0.5f, "inter load failed 204", false},
      {"not initialised", false, kInter, 1.0f, 0.5f, "inter load failed -5601", false},
      {"bad unit id", true, "00000000000000A1", 1.0f, 0.5f, "inter load failed -5602", false},
      {"no delay still answers next frame", true, kInter, 1.0f, 0.0f, "inter loaded", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Has to follow SetUp, which applies its own settings.
    Configure(c.fill, c.delay);
    if (c.initialize) Initialize();
    // If the count is 10 here, Step runs frame 11 and the load is made after it. An answer inside
    // the call would be stamped 11, so a report later than `called` proves it waited.
    const std::int64_t called = Time::frameCount + 1;  // the frame of the next Step
    Step();
    AdMediation::LoadInterstitial(c.unit);  // between frames: after frame `called`
    EXPECT_FALSE(AdMediation::IsInterstitialReady(c.unit));
    StepSeconds(c.delay + 0.1f);
    // Compares the whole list, so a second answer to the same load fails too.
    EXPECT_EQ(Said(), std::vector<std::string>{c.says});
    EXPECT_GT(FrameOf(c.says), called) << "never in the frame of the call";
    EXPECT_EQ(AdMediation::IsInterstitialReady(c.unit), c.ready);
  }
}

TEST_F(AdMediationTest, TheSameSeedGivesTheSameFills) {
  // Starts everything afresh and returns one character per load, '1' for filled and '0' for empty.
  // Without the restart the second run would carry on from the state of the first and the strings
  // could not be compared.
  const auto run = [this](std::uint32_t seed) {
    TearDown();
    SetUp();
    // Every show fails, so a filled ad is used up at once and the unit can load again.
    Configure(0.5f, 0.0f, /*failures=*/1.0f, 2.0f, seed);
    Initialize();
    std::string fills;
    for (int i = 0; i < 32; ++i) {
      reports_.clear();
      AdMediation::LoadInterstitial(kInter);
      // With no delay, two frames are enough for the answer. The two after the show let its
      // failure arrive before the next load.
      Step(2);
      fills += Said("inter loaded") ? '1' : '0';
      if (AdMediation::IsInterstitialReady(kInter)) AdMediation::ShowInterstitial(kInter);
      Step(2);
    }
    return fills;
  };
  const std::string first = run(7);
  EXPECT_EQ(run(7), first);
  EXPECT_NE(run(8), first);
  // At a fill rate of one half, 32 loads should show both outcomes.
  EXPECT_NE(first.find('1'), std::string::npos) << first;
  EXPECT_NE(first.find('0'), std::string::npos) << first;
}

TEST_F(AdMediationTest, AnInterstitialCountsDownInRealTimeAndClosesOnlyAtTheEnd) {
  Initialize();
  AdMediation::LoadInterstitial(kInter);
  StepSeconds(0.6f);
  std::vector<AdImpression> impressions;
  AdImpressionChannel::Subscribe([&](const AdImpression& i) { impressions.push_back(i); });
  reports_.clear();
  AdMediation::ShowInterstitial(kInter);
  // Between the call and the next frame the ad is in neither place: no longer ready in the unit,
  // not yet on screen.
  EXPECT_FALSE(AdMediation::IsInterstitialReady(kInter)) << "showing takes the ad out of the unit";
  EXPECT_EQ(AdMediation::CurrentAd(), nullptr) << "on screen from the displayed report on";
  Step();
  ASSERT_NE(AdMediation::CurrentAd(), nullptr);
  EXPECT_EQ(Said(), std::vector<std::string>{"inter displayed"});
  // Payment is reported one frame after display, and the impression channel hears of it too.
  Step();
  EXPECT_TRUE(Said("inter paid"));
  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_EQ(impressions[0].adFormat, "INTER");
  EXPECT_GT(impressions[0].revenue, 0.0);

  Time::timeScale = 0.0f;  // the game is frozen; the ad's clock is not
  // The seconds are rounded up: a few frames into a 2 second countdown it still shows 2, and after
  // 1.1 more seconds, with about 0.9 left, it shows 1.
  EXPECT_EQ(AdMediation::CurrentAd()->SecondsLeft(), 2);
  EXPECT_FALSE(AdMediation::CloseAd()) << "no close control before the end";
  EXPECT_FALSE(AdMediation::SkipAd()) << "an interstitial cannot be skipped";
  StepSeconds(1.1f);
  EXPECT_EQ(AdMediation::CurrentAd()->SecondsLeft(), 1);
  // 1.1 + 1.0 passes the 2 second countdown even with the game's time stopped.
  StepSeconds(1.0f);
  ASSERT_TRUE(AdMediation::CurrentAd()->finished);
  AdMediation::ClickAd();
  ASSERT_TRUE(AdMediation::CloseAd());
  // The ad stays current until the next frame, so a second close in the same frame has to be
  // refused by the service itself.
  EXPECT_FALSE(AdMediation::CloseAd()) << "one close";
  Step();
  EXPECT_EQ(AdMediation::CurrentAd(), nullptr);
  EXPECT_TRUE(Said("inter clicked"));
  EXPECT_EQ(Said().back(), "inter hidden");
}

TEST_F(AdMediationTest, ARewardedAdRewardsOnlyWhenWatchedToTheEnd) {
  Initialize();
  ShowLoadedRewarded();
  // Half of the 2 second countdown, so the skip comes before the reward is earned.
  StepSeconds(1.0f);
  ASSERT_TRUE(AdMediation::SkipAd()) << "closed before the end";
  StepSeconds(0.5f);
  EXPECT_TRUE(Said("rewarded hidden"));
  EXPECT_FALSE(Said("rewarded reward"));

  reports_.clear();
  ShowLoadedRewarded();
  StepSeconds(2.1f);
  EXPECT_TRUE(Said("rewarded reward")) << "the end of the countdown earns it";
  // The reward comes at the end of the countdown, while the ad is still open. Closing it
  // afterwards must not give a second one.
  EXPECT_FALSE(Said("rewarded hidden"));
  EXPECT_FALSE(AdMediation::SkipAd()) << "after the end only the close control closes";
  ASSERT_TRUE(AdMediation::CloseAd());
  Step();
  EXPECT_EQ(Said().back(), "rewarded hidden");
  // Counted by hand, because Said(what) only tells whether a report came at least once.
  int rewards = 0;
  for (const std::string& s : Said()) rewards += s == "rewarded reward";
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdMediationTest, AShowThatCannotHappenFailsInALaterFrame) {
  Initialize();
  AdMediation::ShowInterstitial(kInter);  // nothing loaded
  EXPECT_TRUE(Said().empty());
  Step();
  EXPECT_EQ(Said(), std::vector<std::string>{"inter display failed -24"});

  reports_.clear();
  // Settings may change while the service runs; it stays initialised and the next load and show
  // use the new values.
  Configure(1.0f, 0.1f, /*failures=*/1.0f);
  AdMediation::LoadInterstitial(kInter);
  StepSeconds(0.2f);
  AdMediation::ShowInterstitial(kInter);
  Step();
  // Only the last report is compared, since "inter loaded" comes before it. The code differs from
  // the -24 of a show with nothing loaded.
  EXPECT_EQ(Said().back(), "inter display failed -23");
  EXPECT_EQ(AdMediation::CurrentAd(), nullptr);
  EXPECT_FALSE(AdMediation::IsInterstitialReady(kInter)) << "a failed show uses the ad up";
}

TEST_F(AdMediationTest, ABottomBannerTakesItsStripAndTheGamesAnchorsSitAboveIt) {
  Screen::width = 540;
  Screen::height = 960;
  GameObject* canvas = Make("Canvas");
  canvas->AddComponent<Canvas>();
  auto* bottomButton = Make("Bottom", canvas)->AddComponent<RectTransform>();
  bottomButton->Anchor({0.5f, 0.0f});
  bottomButton->sizeDelta = {400.0f, 100.0f};

  Initialize();
  // Creating a banner reserves no space. The strip appears with ShowBanner and goes with
  // HideBanner.
  AdMediation::CreateBanner(kBanner, BannerPosition::BottomCenter);
  AdMediation::SetBannerBackgroundColor(kBanner, {1, 1, 1, 1});
  Step();
  // Rectangles are read only after a layout pass, so the test runs one before each look at the
  // button.
  UiLayout::Update();
  EXPECT_FLOAT_EQ(bottomButton->screenRect().min.y, 0.0f) << "no strip before the banner is shown";
  AdMediation::ShowBanner(kBanner);
  Step();
  const float strip = AdMediation::BannerStripPixels();
  // 540 x 960 is half of 1080 x 1920, so 150 units become 75 pixels.
  EXPECT_NEAR(strip, 150.0f * 0.5f, 0.01f) << "150 units of the 1920 reference at 540 x 960";
  EXPECT_FLOAT_EQ(SafeArea::bottomPixels, strip);
  UiLayout::Update();
  EXPECT_NEAR(bottomButton->screenRect().min.y, strip, 0.01f);

  // The strip itself is drawn above everything, white, across the whole width.
  bool found = false;
  for (const UiElement& e : UiLayout::Elements()) {
    if (e.object->name() != "Banner") continue;
    found = true;
    EXPECT_NEAR(e.pixels.min.y, 0.0f, 0.01f);
    EXPECT_NEAR(e.pixels.max.y, strip, 0.01f);
    EXPECT_NEAR(e.pixels.max.x - e.pixels.min.x, 540.0f, 0.01f);
  }
  EXPECT_TRUE(found);
  // Looks in the middle of the strip, at (270, 37.5).
  EXPECT_EQ(UiLayout::HitTest({270.0f, strip * 0.5f})->object->name(), "Banner")
      << "a touch on the strip is the banner's, not the game's";

  AdMediation::HideBanner(kBanner);
  Step();
  EXPECT_FLOAT_EQ(SafeArea::bottomPixels, 0.0f);
}

TEST_F(AdMediationTest, TheDebuggerListsEveryUnitWithItsStateButNoKey) {
  Initialize();
  AdMediation::CreateBanner(kBanner, BannerPosition::BottomCenter);
  // No frame runs between this load and opening the debugger, and half a second of delay lies
  // ahead, so the first look finds the unit still loading.
  AdMediation::LoadInterstitial(kInter);
  AdMediation::ShowMediationDebugger();
  Step();
  std::string text;
  // Lays the UI out again and takes the text of the label under "Units". It also leaves that text
  // in the outer variable, which the later checks and failure messages read. With the debugger
  // closed no label matches and the text stays empty.
  const auto debuggerText = [&] {
    text.clear();
    // The comma runs the layout pass once, before the loop fetches the elements.
    for (const UiElement& e : (UiLayout::Update(), UiLayout::Elements()))
      if (e.label != nullptr && e.object->transform()->parent()->gameObject()->name() == "Units") text = e.label->text;
    return text;
  };
  EXPECT_NE(debuggerText().find("INTER " + kInter + ": loading"), std::string::npos) << text;
  StepSeconds(0.6f);
  EXPECT_NE(debuggerText().find("INTER " + kInter + ": ready, filled 1 of 1"), std::string::npos) << text;
  EXPECT_NE(text.find("BANNER " + kBanner), std::string::npos) << text;
  EXPECT_NE(text.find("USER_ID"), std::string::npos) << text;
  EXPECT_EQ(text.find(kKey), std::string::npos) << "the SDK key is not shown";
  AdMediation::HideMediationDebugger();
  EXPECT_EQ(debuggerText(), "");
}

TEST(AdSettingsTest, TheShippedFileIsValidAndMakesAdsAvailableWithinSeconds) {
  // Reads the real settings file, so an edit that raises the delay above 3 seconds or drops the
  // fill rate below 0.8 fails here.
  const AdSettingsResult result = LoadAdSettings(FindAdSettingsPath());
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_LE(result.settings.loadDelaySeconds, 3.0f);
  EXPECT_GE(result.settings.fillRate, 0.8f);
}

TEST(AdSettingsTest, AWrongValueIsNamedWithItsFileOrFlag) {
  struct Case {
    const char* json;      ///< a file, or nullptr for the flag below
    const char* flag;
    const char* says;
  };
  // Names are case-sensitive: "fillrate" is refused although "fillRate" exists. A flag value that
  // is no number gets another message than one out of range, and each message starts with the file
  // or flag it came from.
  const Case cases[] = {
      {R"({"fillRate": 1.5})", nullptr, "ads.json: field \"fillRate\" must be a number from 0 to 1"},
      {R"({"fillrate": 0.5})", nullptr, "ads.json: field \"fillrate\" is not a setting"},
      {R"({"seed": 1.5})", nullptr, "ads.json: field \"seed\" must be a whole number"},
      {R"({"countdownSeconds": "5"})", nullptr, "ads.json: field \"countdownSeconds\" must be a number"},
      {R"([1])", nullptr, "ads.json: the top level must be an object"},
      {R"({"fillRate": )", nullptr, "ads.json: not valid JSON"},
      {nullptr, "fill=2", "--ads: fill must be a number from 0 to 1"},
      {nullptr, "fill=half", "--ads: fill='half' is not a number"},
      {nullptr, "colour=1", "--ads: 'colour' is not a setting (delay, fill, fail, countdown, seed)"},
      {nullptr, "fill", "--ads: 'fill' is not name=value"},
      {nullptr, "countdown=0", "--ads: countdown must be a number from 0.5 to 120"},
  };
  for (const Case& c : cases) {
    const AdSettingsResult result =
        c.json != nullptr ? ParseAdSettings(c.json, "ads.json") : ApplyAdSettingsOverride({}, c.flag);
    // A value wrongly accepted fails as well, because an empty error does not contain the expected
    // text.
    EXPECT_NE(result.error.find(c.says), std::string::npos) << "got: " << result.error;
  }
  // The flag is laid over settings already read from a file. Its names are short forms, so fill
  // sets fillRate and delay sets loadDelaySeconds, and several pairs are split by commas.
  const AdSettingsResult ok = ApplyAdSettingsOverride(ParseAdSettings(R"({"countdownSeconds": 3})", "a").settings,
                                                      "fill=0.5,delay=2,seed=9");
  ASSERT_TRUE(ok.Ok()) << ok.error;
  EXPECT_FLOAT_EQ(ok.settings.fillRate, 0.5f);
  EXPECT_FLOAT_EQ(ok.settings.loadDelaySeconds, 2.0f);
  EXPECT_FLOAT_EQ(ok.settings.countdownSeconds, 3.0f) << "the file's value stays where the flag is silent";
  EXPECT_EQ(ok.settings.seed, 9u);
}

}  // namespace
}  // namespace platform
