// The townbuster executable run headless with scripted input: a level is lost by firing every
// rocket past the practice target, the lose panel's x3 offer is taken, the rewarded ad is watched
// to its end and closed, and "Cash" has grown by three times the loss reward; with the ad
// service's fill rate at 0 the same taps find no ad and nothing is paid.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/testing/TempFolder.h"
#include "platform/store/KeyStore.h"

namespace {

namespace fs = std::filesystem;

// Frames of the scripted run (1/60 s each, seed 1, practice target; replay lines count from 0, the
// log from 1): the loss is reported at frame 2246 and the lose panel opens 3.5 s later; the
// needle is over x3 from 0.2 to 0.4 s after that.
constexpr int kTakeFrame = 2473;
constexpr int kCloseFrame = kTakeFrame + 110;  // the 1 s ad has ended by then
constexpr int kLastFrame = kCloseFrame + 150;
// Where the controls are at 540 x 960, in pixels with y up: the take button under the panel, left
// of the middle, above the banner's strip; the ad's close control in the top right corner.
constexpr int kTakeX = 205, kTakeY = 130;
constexpr int kCloseX = 490, kCloseY = 910;

// Idle until the level is up, a tap on the start control, then 14 shots (press, drag down a
// finger's width, hold until armed, release), each followed by time for the rocket to land.
std::string LosingRunWithTaps() {
  std::string text = "townbuster-input 1\n";
  int frame = 0;
  auto line = [&](int held, int pressed, int released, int x, int y, int dy) {
    text += std::to_string(frame++) + " " + std::to_string(held) + " " + std::to_string(pressed) + " " +
            std::to_string(released) + " " + std::to_string(x) + " " + std::to_string(y) + " 0 " + std::to_string(dy) +
            " - - -\n";
  };
  auto idleUntil = [&](int until, int x, int y) {
    while (frame < until) line(0, 0, 0, x, y, 0);
  };
  idleUntil(61, 270, 480);
  line(0, 1, 1, 270, 480, 0);  // start
  idleUntil(71, 270, 480);
  for (int shot = 0; shot < 14; ++shot) {
    int y = 480;
    line(1, 1, 0, 270, y, 0);
    for (int i = 0; i < 6; ++i) line(1, 0, 0, 270, y -= 12, -12);
    for (int i = 0; i < 23; ++i) line(1, 0, 0, 270, y, 0);
    line(0, 0, 1, 270, y, 0);
    idleUntil(frame + 120, 270, y);
  }
  idleUntil(kTakeFrame, kTakeX, kTakeY);
  line(0, 1, 1, kTakeX, kTakeY, 0);
  idleUntil(kCloseFrame, kCloseX, kCloseY);
  line(0, 1, 1, kCloseX, kCloseY, 0);
  return text;
}

struct RunResult {
  int exitCode = -1;
  std::string output;
};

RunResult RunGame(const std::vector<std::string>& args) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" TOWNBUSTER_BINARY "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class RewardedOfferRunTest : public ::testing::Test {
 protected:
  // Plays the scripted run with the ad service set by `ads`; returns the "Cash" it saved.
  float PlayAndReadCash(const std::string& ads, RunResult& run) {
    const fs::path replay = folder_.path() / "lose.replay";
    std::ofstream(replay) << LosingRunWithTaps();
    const std::string dataDir = (folder_.path() / ("data-" + ads)).string();
    run = RunGame({"--headless", "--frames", std::to_string(kLastFrame), "--seed", "1", "--practice-target",
                   "--data-dir", dataDir, "--replay", replay.string(), "--ads", ads});
    platform::KeyStore store;
    EXPECT_TRUE(store.Open(dataDir));
    return store.GetFloat("Cash");
  }

  platform::testing::TempFolder folder_{"townbuster-rewarded"};
};

TEST_F(RewardedOfferRunTest, TheTimesThreeOfferPaysThreeTimesTheLossRewardAfterAWatchedAd) {
  RunResult run;
  const float cash = PlayAndReadCash("fill=1,fail=0,delay=0.5,countdown=1", run);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_NE(run.output.find("frame 2246: loss World1/Stage1"), std::string::npos) << run.output;
  EXPECT_FLOAT_EQ(cash, 150.0f) << "3 x the loss reward of 50\n" << run.output;
  EXPECT_NE(run.output.find("scene reload 1"), std::string::npos) << "the stage is played again\n" << run.output;
}

TEST_F(RewardedOfferRunTest, WithTheFillRateAtZeroTheOfferIsDroppedAndNothingIsPaid) {
  RunResult run;
  const float cash = PlayAndReadCash("fill=0,delay=0.5,countdown=1", run);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_NE(run.output.find("frame 2246: loss World1/Stage1"), std::string::npos) << run.output;
  EXPECT_FLOAT_EQ(cash, 0.0f) << run.output;
  EXPECT_EQ(run.output.find("scene reload"), std::string::npos) << "the offer stays open\n" << run.output;
}

}  // namespace
