// The townbuster executable playing by itself (--autoplay) headless: it wins levels on the
// practice target and goes on, two runs with one seed give the same state hashes frame by frame,
// and a recorded run replays to the same hashes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/testing/TempFolder.h"

namespace {

struct RunResult {
  int exitCode = -1;
  std::string output;  ///< standard output and standard error together
};

// Arguments are test-made (temp paths, fixed flags); each is single-quoted for the shell.
RunResult RunGame(const std::vector<std::string>& args) {
  std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" TOWNBUSTER_BINARY "'";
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

std::vector<std::string> Lines(const std::string& output, const std::regex& pattern) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, pattern)) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> HashLines(const std::string& output) { return Lines(output, std::regex("state hash: [0-9a-f]{16}$")); }

// Under the sanitizers a frame costs about ten times as much; the runs are cut to stay short.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// 3,000 frames (50 s of play, five levels of the practice target; sanitized 600, one level), a
// hash every 50 frames.
constexpr int kPlayFrames = kSanitized ? 600 : 3000;
constexpr int kHashEvery = 50;

std::vector<std::string> PlayArgs(const platform::testing::TempFolder& data) {
  return {"--headless", "--seed", "7", "--practice-target", "--frames", std::to_string(kPlayFrames), "--hash-every",
          std::to_string(kHashEvery), "--data-dir", data.str()};
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(AutoplayRunTest, WinsTheLevelAndGoesOnToTheNext) {
  platform::testing::TempFolder data("autoplay");
  const RunResult run = RunGame({"--headless", "--seed", "3", "--practice-target", "--autoplay", "--levels", "2",
                                 "--data-dir", data.str()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> levels = Lines(run.output, std::regex("^level [0-9]+: "));
  ASSERT_EQ(levels.size(), 2u) << run.output;
  EXPECT_TRUE(std::regex_match(levels[0], std::regex("level 1: World1/Stage1 won, rockets [1-9][0-9]*, cash 125, time [0-9.]+ s, rss [1-9][0-9.]* MiB, objects [1-9][0-9]*")))
      << levels[0];
  EXPECT_TRUE(std::regex_match(levels[1], std::regex("level 2: World1/Stage2 won, rockets [1-9][0-9]*, cash 250, time [0-9.]+ s, rss [1-9][0-9.]* MiB, objects [1-9][0-9]*")))
      << levels[1];
  EXPECT_NE(run.output.find("autoplay: levels 2, won 2, lost 0, "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("cash 250, time"), std::string::npos) << run.output;
}

// The soak mode on the shipped layouts: every level's line carries its memory and object sample,
// the rule holds (no error logged, nothing left behind) and says so. The long run is scripts/soak.
TEST(AutoplayRunTest, SoakRunKeepsItsRules) {
  platform::testing::TempFolder data("soak");
  const std::string levels = kSanitized ? "3" : "8";
  const RunResult run = RunGame({"--headless", "--seed", "7", "--soak", "--levels", levels, "--data-dir", data.str()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Lines(run.output, std::regex("^level [0-9]+: World[0-9]+/Stage[0-9]+ won, .*, rss [1-9][0-9.]* MiB, objects [1-9][0-9]*$")).size(),
            static_cast<std::size_t>(std::stoi(levels)))
      << run.output;
  EXPECT_NE(run.output.find(", errors 0\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("soak: levels " + levels + ", rss first "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nsoak: ok\n"), std::string::npos) << run.output;
}

// Interstitials start after three minutes of play (about the twentieth level) and hold the game
// until closed: the bot closes each and plays on.
TEST(AutoplayRunTest, ClosesInterstitialsAndPlaysOn) {
  if (kSanitized) GTEST_SKIP() << "22 levels take too long under the sanitizers";
  platform::testing::TempFolder data("autoplay");
  const RunResult run = RunGame({"--headless", "--seed", "5", "--practice-target", "--autoplay", "--levels", "22",
                                 "--data-dir", data.str()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("autoplay: levels 22, won 22, lost 0, "), std::string::npos) << run.output;
  std::ifstream analytics(data.File("analytics.jsonl"));
  std::stringstream events;
  events << analytics.rdbuf();
  EXPECT_NE(events.str().find("\"ad_format\":\"INTER\""), std::string::npos) << "an interstitial was shown";
}

TEST(AutoplayRunTest, SameSeedGivesTheSameHashesAndARecordingReplaysToThem) {
  platform::testing::TempFolder first("autoplay"), second("autoplay"), replay("autoplay"), changed("autoplay");
  const std::string recording = first.File("input.txt");
  const RunResult recorded = RunGame(With(PlayArgs(first), {"--autoplay", "--record", recording}));
  const RunResult again = RunGame(With(PlayArgs(second), {"--autoplay"}));
  const RunResult replayed = RunGame(With(PlayArgs(replay), {"--replay", recording}));
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  const std::vector<std::string> hashes = HashLines(recorded.output);
  ASSERT_EQ(hashes.size(), static_cast<std::size_t>(kPlayFrames / kHashEvery + 1)) << recorded.output;  // and the final line
  EXPECT_NE(recorded.output.find("won, rockets"), std::string::npos) << "the run played levels";
  EXPECT_EQ(HashLines(again.output), hashes);
  EXPECT_EQ(HashLines(replayed.output), hashes);

  // The same recording with one press moved: the hashes must part (they see the game).
  std::ifstream in(recording);
  std::ostringstream edited;
  bool moved = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string frame, held, pressed, field, seconds;
    fields >> frame >> held >> pressed;
    while (fields >> field) seconds = field;
    if (!moved && pressed == "1" && held == "1") {
      line = frame + " 1 1 0 40 300 0 0 - - - " + seconds;
      moved = true;
    }
    edited << line << '\n';
  }
  ASSERT_TRUE(moved);
  const std::string editedPath = changed.File("edited.txt");
  std::ofstream(editedPath) << edited.str();
  const RunResult diverged = RunGame(With(PlayArgs(changed), {"--replay", editedPath}));
  ASSERT_EQ(HashLines(diverged.output).size(), hashes.size()) << diverged.output;
  EXPECT_NE(HashLines(diverged.output).back(), hashes.back());
}

TEST(AutoplayRunTest, BadFlagsAreRefusedByName) {
  platform::testing::TempFolder data("autoplay");
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"--autoplay", "--levels", "0"}, 2, "--levels: '0' is not a number of levels"},
      {{"--autoplay", "--levels", "x2"}, 2, "--levels: 'x2' is not a number of levels"},
      {{"--autoplay", "--levels"}, 2, "--levels: nothing is not a number of levels"},
      {{"--levels", "3"}, 2, "--levels needs --autoplay"},
      {{"--autoplay", "--autoplay"}, 2, "--autoplay given more than once"},
      {{"--hash-every", "0"}, 2, "--hash-every: '0' is not a frame interval"},
      {{"--autoplay", "--replay", data.File("none.txt")}, 1, "--replay cannot be combined"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunGame(With({"--headless", "--frames", "1", "--data-dir", data.str()}, c.args));
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

}  // namespace
