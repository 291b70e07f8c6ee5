// The townbuster executable run headless, as a player's machine or CI would run it: exit codes,
// the level events it prints, and what it leaves in its data directory.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/store/KeyStore.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string output;  ///< standard output and standard error together
};

// Arguments are test-made (temp paths, fixed flags); each is single-quoted for the shell.
RunResult RunGame(const std::vector<std::string>& args) {
  std::string command = "'" TOWNBUSTER_BINARY "'";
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

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "townbuster-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    dataDir_ = (root_ / "data").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  std::vector<nlohmann::json> AnalyticsLines() const {
    std::vector<nlohmann::json> lines;
    std::ifstream file(fs::path(dataDir_) / "analytics.jsonl");
    for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  fs::path root_;
  std::string dataDir_;
};

TEST_F(HeadlessRunTest, FreshRunWinsTheEmptyLevelAndPersistsTheNextStage) {
  const RunResult run = RunGame({"--headless", "--frames", "300", "--data-dir", dataDir_});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("level start LEVEL1"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("win World1/Stage1"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("loss"), std::string::npos) << run.output;

  platform::KeyStore store;
  ASSERT_TRUE(store.Open(dataDir_));
  EXPECT_EQ(store.GetInt("Progress"), 2);
  EXPECT_EQ(store.GetInt("SubStage"), 2);
  EXPECT_EQ(store.GetInt("World"), 1);
  EXPECT_FLOAT_EQ(store.GetFloat("Speed"), 80.0f);
  EXPECT_FLOAT_EQ(store.GetFloat("Power"), 400.0f);
  EXPECT_FLOAT_EQ(store.GetFloat("Earnings"), 1.0f);
  store.Close();

  int complete = 0;
  for (const nlohmann::json& line : AnalyticsLines()) {
    if (line.value("event", "") == "progression" && line.value("status", "") == "complete") {
      EXPECT_EQ(line.value("progression", ""), "World1/Stage1");
      ++complete;
    }
  }
  EXPECT_EQ(complete, 1);
}

TEST_F(HeadlessRunTest, NextLaunchPlaysTheStageAfterTheOneWon) {
  ASSERT_EQ(RunGame({"--headless", "--frames", "300", "--data-dir", dataDir_}).exitCode, 0);
  const RunResult second = RunGame({"--headless", "--frames", "300", "--data-dir", dataDir_, "--seed", "7"});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("level start LEVEL2"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("win World1/Stage2"), std::string::npos) << second.output;
  platform::KeyStore store;
  ASSERT_TRUE(store.Open(dataDir_));
  EXPECT_EQ(store.GetInt("Progress"), 3);
  EXPECT_EQ(store.GetInt("SubStage"), 3);
}

// A recorded shot, frame by frame: idle until the level is up, a tap on the start control, a press
// dragged down a finger's width, held until armed, released.
std::string RecordedShot() {
  std::string text = "townbuster-input 1\n";
  int frame = 0;
  auto line = [&](int held, int pressed, int released, int y, int dy) {
    text += std::to_string(frame++) + " " + std::to_string(held) + " " + std::to_string(pressed) + " " +
            std::to_string(released) + " 270 " + std::to_string(y) + " 0 " + std::to_string(dy) + " - - -\n";
  };
  int y = 480;
  for (int i = 0; i < 60; ++i) line(0, 0, 0, y, 0);
  line(0, 1, 1, y, 0);  // frame 61: start
  for (int i = 0; i < 9; ++i) line(0, 0, 0, y, 0);
  line(1, 1, 0, y, 0);  // frame 71: press
  for (int i = 0; i < 6; ++i) line(1, 0, 0, y -= 12, -12);
  for (int i = 0; i < 23; ++i) line(1, 0, 0, y, 0);
  line(0, 0, 1, y, 0);  // frame 101: release, armed since about frame 87
  return text;
}

TEST_F(HeadlessRunTest, ReplayedShotIsReportedFromLaunchToImpact) {
  const fs::path replay = root_ / "shot.replay";
  std::ofstream(replay) << RecordedShot();
  const RunResult run = RunGame({"--headless", "--frames", "240", "--data-dir", dataDir_, "--practice-target",
                                 "--replay", replay.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("frame 61: start World1/Stage1"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("frame 101: rocket fired 13 left"), std::string::npos) << run.output;
  const std::size_t impact = run.output.find(": impact Floor (rocket)");
  ASSERT_NE(impact, std::string::npos) << run.output;
  EXPECT_GT(impact, run.output.find("rocket fired")) << run.output;
  EXPECT_EQ(run.output.find("win"), std::string::npos) << "the practice target keeps the level going\n" << run.output;
}

TEST_F(HeadlessRunTest, PracticeTargetFlagIsListedAndTakenOnce) {
  const RunResult help = RunGame({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--practice-target"), std::string::npos) << help.output;
  const RunResult twice = RunGame({"--headless", "--practice-target", "--practice-target"});
  EXPECT_EQ(twice.exitCode, 2) << twice.output;
  EXPECT_NE(twice.output.find("--practice-target given more than once"), std::string::npos) << twice.output;
}

TEST_F(HeadlessRunTest, BootWaitsBeforeTheGameScene) {
  // 20 frames are a third of a second: the boot scene is still waiting.
  const RunResult run = RunGame({"--headless", "--frames", "20", "--data-dir", dataDir_});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("level start"), std::string::npos) << run.output;
}

TEST_F(HeadlessRunTest, BadCommandLinesExitWithUsageErrorNamingTheFlag) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  const std::vector<Case> cases = {
      {{"--headless", "--frames", "abc"}, "--frames"},
      {{"--headless", "--frames", "-3"}, "--frames"},
      {{"--headless", "--frames", "10", "--seed", "x"}, "--seed"},
      {{"--headless", "--size", "wide"}, "--size"},
      {{"--headless", "--turbo"}, "--turbo"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunGame(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.mentions << ": " << run.output;
    EXPECT_NE(run.output.find(c.mentions), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
  }
  EXPECT_FALSE(fs::exists(dataDir_)) << "nothing is written before the command line is accepted";
}

TEST_F(HeadlessRunTest, UnusableDataDirectoryIsReportedAndNothingRuns) {
  const fs::path blocker = root_ / "not-a-folder";
  std::ofstream(blocker) << "x";
  const RunResult run = RunGame({"--headless", "--frames", "10", "--data-dir", (blocker / "data").string()});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("not-a-folder"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("level start"), std::string::npos) << run.output;
}

}  // namespace
