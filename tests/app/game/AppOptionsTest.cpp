/*
 * Flag lists go through ParseAppOptions, which reports a bad command line in its result, through
 * Ok() and an error text, so no test here catches an exception. The tests cover a full set of
 * flags, the defaults, and a table of refused lines whose errors must mention the flag or value at
 * fault. The rest checks the list of screenshot frames, the file name made for each of them, and
 * the usage text.
 */
#include "platform/app/AppOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Wraps the call so that tests can pass a braced list of words.
AppOptionsResult Parse(std::vector<std::string_view> args) { return ParseAppOptions(args); }

TEST(AppOptionsTest, AcceptsEveryDocumentedFlag) {
  const AppOptionsResult r =
      Parse({"--headless", "--frames", "300", "--data-dir", "/tmp/d", "--seed", "4294967295", "--size", "1080x1920",
             "--fullscreen", "--screenshot", "shot.png", "--replay", "in.txt", "--record", "out.txt",
             "--ads", "fill=0.5,delay=2"});
  // Stops the test on a refusal, as the options checked below mean nothing then, and prints the
  // parser's reason.
  ASSERT_TRUE(r.Ok()) << r.error;
  const AppOptions& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 300);
  // Tells a frame count that was asked for from the default one; the defaults test expects false
  // here.
  EXPECT_TRUE(o.framesGiven);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  // An assertion that ends the test, because reading an empty optional on the next line would be
  // undefined behaviour.
  ASSERT_TRUE(o.seed.has_value());
  EXPECT_EQ(*o.seed, 4294967295u);
  // The size is written width first: 1080x1920 gives width 1080 and height 1920.
  EXPECT_EQ(o.width, 1080);
  EXPECT_EQ(o.height, 1920);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.screenshot, "shot.png");
  EXPECT_EQ(o.replay, "in.txt");
  EXPECT_EQ(o.record, "out.txt");
  EXPECT_EQ(o.ads, "fill=0.5,delay=2");
}

TEST(AppOptionsTest, DefaultsWithoutFlags) {
  const AppOptionsResult r = Parse({});
  ASSERT_TRUE(r.Ok());
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.frames, AppOptions::kDefaultFrames);
  EXPECT_FALSE(r.options.framesGiven);
  EXPECT_FALSE(r.options.seed.has_value());
  EXPECT_EQ(r.options.width, 540);
  EXPECT_EQ(r.options.height, 960);
}

TEST(AppOptionsTest, FrameCountZeroIsAccepted) {
  // Zero is the lower edge of the range: the table of bad values has -3 refused.
  const AppOptionsResult r = Parse({"--frames", "0"});
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.options.frames, 0);
}

// Each bad command line is refused with a message that names the flag at fault.
TEST(AppOptionsTest, BadValuesNameTheFlag) {
  struct Case {
    std::vector<std::string_view> args;
    // Text that must occur in the error. It is mostly the flag, but the last entry expects the
    // offending frame number, 101.
    std::string mentions;
  };
  // Several entries sit just past a limit: 4294967296 is 2^32, one more than a 32-bit seed can
  // hold, and the twenty nines overflow 64 bits. In "--frames --headless" the second flag is not
  // swallowed as a value. A headless run of 100 frames never comes to frame 101, so "50,101" is
  // refused although 50 would do.
  const std::vector<Case> cases = {
      {{"--frames", "abc"}, "--frames"},
      {{"--frames", "-3"}, "--frames"},
      {{"--frames", "12x"}, "--frames"},
      {{"--frames", ""}, "--frames"},
      {{"--frames", "99999999999999999999"}, "--frames"},
      {{"--frames"}, "--frames"},
      {{"--frames", "--headless"}, "--frames"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "4294967296"}, "--seed"},
      {{"--seed", "0x10"}, "--seed"},
      {{"--size", "540"}, "--size"},
      {{"--size", "0x960"}, "--size"},
      {{"--size", "540x-960"}, "--size"},
      {{"--size", "540x960x2"}, "--size"},
      {{"--size", "99999x960"}, "--size"},
      {{"--data-dir"}, "--data-dir"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--screenshot"}, "--screenshot"},
      {{"--bogus"}, "--bogus"},
      {{"-h"}, "-h"},
      {{"stray"}, "stray"},
      {{"--headless", "--headless"}, "--headless"},
      {{"--frames", "1", "--frames", "2"}, "--frames"},
      {{"--ads", "fill=1.5"}, "--ads: fill"},
      {{"--ads", "speed=2"}, "--ads: 'speed'"},
      {{"--ads"}, "--ads"},
      {{"--screenshot", "s.png", "--screenshot-at", "10,x"}, "--screenshot-at"},
      {{"--screenshot", "s.png", "--screenshot-at", "0"}, "--screenshot-at"},
      {{"--screenshot", "s.png", "--screenshot-at", "10,,20"}, "--screenshot-at"},
      {{"--screenshot", "s.png", "--screenshot-at", "-5"}, "--screenshot-at"},
      {{"--screenshot-at", "10"}, "--screenshot"},
      {{"--headless", "--frames", "100", "--screenshot", "s.png", "--screenshot-at", "50,101"}, "101"},
  };
  for (const Case& c : cases) {
    const AppOptionsResult r = Parse(c.args);
    std::string joined;
    for (std::string_view a : c.args) joined += std::string(a) + " ";
    // Neither check ends the test, so one run reports every entry that fails, each with its joined
    // command line.
    EXPECT_FALSE(r.Ok()) << joined;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << joined << "-> " << r.error;
  }
}

TEST(AppOptionsTest, ScreenshotSequenceIsSortedWithoutRepeatsAndNamedPerFrame) {
  const AppOptionsResult r =
      Parse({"--headless", "--frames", "300", "--screenshot", "out/shot.png", "--screenshot-at", "260,120,200,120"});
  ASSERT_TRUE(r.Ok()) << r.error;
  // The list 260,120,200,120 comes back in ascending order with the second 120 dropped, leaving
  // three frames.
  EXPECT_EQ(r.options.screenshotFrames, (std::vector<std::int64_t>{120, 200, 260}));
  // The frame number goes before the extension and leaves the folder alone; a name without an
  // extension gets it at the end.
  EXPECT_EQ(ScreenshotPathForFrame("out/shot.png", 120), "out/shot-120.png");
  EXPECT_EQ(ScreenshotPathForFrame("shot", 7), "shot-7.png");
  // Windowed runs play until closed, so any frame may come.
  EXPECT_TRUE(Parse({"--screenshot", "s.png", "--screenshot-at", "5000"}).Ok());
}

TEST(AppOptionsTest, UsageListsEveryFlag) {
  const std::string usage = AppUsage("townbuster");
  // A flag added to the parser needs its name in this list too, or its absence from the usage text
  // goes unnoticed.
  for (const char* flag : {"--headless", "--frames", "--data-dir", "--seed", "--size", "--fullscreen", "--screenshot",
                           "--screenshot-at", "--replay", "--record", "--ads", "--help"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace platform
