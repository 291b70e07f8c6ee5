// The townbuster executable run headless, as a player's machine or CI would run it: exit codes,
// the level events it prints, and what it leaves in its data directory.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/store/KeyStore.h"

namespace {

namespace fs = std::filesystem;

// Starts the built executable as a separate process and judges it from outside, by exit code,
// printed log lines and the files left on disk. A run that ends by itself, through its frame
// budget or a refused start, goes through the shell and blocks until exit; one that must be
// signalled while playing runs in the background behind a polled pipe. The fixture gives each test
// its own temporary folder, so launches share progress only when one test reuses the same data
// directory. The key store is opened only after the game has exited.
struct RunResult {
  int exitCode = -1;
  std::string output;  ///< standard output and standard error together
};

// Arguments are test-made (temp paths, fixed flags); each is single-quoted for the shell.
RunResult RunGame(const std::vector<std::string>& args) {
  std::string command = "'" TOWNBUSTER_BINARY "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  // popen passes on standard output alone, so without this redirect the messages written to
  // standard error would be missing from the checks.
  command += " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  // fgets takes at most 511 characters at a time, and appending joins the pieces of longer lines.
  // Reading on to the end of the output before pclose keeps the game from blocking on a full pipe
  // or writing to a closed one.
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
  const int status = pclose(pipe);
  // pclose returns a wait status, not the exit code: on Linux exit code 2 arrives as 512, and
  // WEXITSTATUS turns it back into 2. The -1 for a failed start or abnormal end cannot be confused
  // with a real code, which lies in 0 to 255.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The game started in the background with its standard output and error on a pipe, so a test
// can watch what it prints and signal it while it plays.
class LaunchedGame {
 public:
  explicit LaunchedGame(const std::vector<std::string>& args) {
    int fds[2];
    // A failed pipe leaves both pid_ and out_ at -1. A failed fork leaves only pid_ at -1, with
    // the read end still open for the destructor to close. Started() is false in both cases.
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      dup2(fds[1], STDERR_FILENO);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv{const_cast<char*>(TOWNBUSTER_BINARY)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      // execv finds the end of the arguments by this null pointer. The other entries point into
      // args, which outlives the call.
      argv.push_back(nullptr);
      execv(TOWNBUSTER_BINARY, argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
      // the test process, which a plain exit would run and flush a second time.
      _exit(127);
    }
    // The parent must give up its copy of the write end: while it stays open, read never reports
    // the end of the output, even after the game has gone.
    close(fds[1]);
    out_ = fds[0];
  }
  ~LaunchedGame() {
    // Covers a test that stops at a failed assertion or a timeout. SIGKILL cannot be caught, so
    // the waitpid that follows reaps the game without hanging on it.
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  LaunchedGame(const LaunchedGame&) = delete;
  LaunchedGame& operator=(const LaunchedGame&) = delete;

  bool Started() const { return pid_ > 0 && out_ >= 0; }
  /// Reads output until it holds `text` or `seconds` pass; true when it appeared.
  bool WaitForOutput(const std::string& text, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Searches everything collected so far, so text that came in before the call counts at once,
    // and text split over two reads is found once both parts are appended.
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until || ReadSome(50) == Read::End) return false;
    }
    return true;
  }
  // Needs Started() to be true: with pid_ at -1, kill would address every process the test is
  // allowed to signal.
  void Signal(int signal) const { kill(pid_, signal); }
  /// Waits up to `seconds` for the exit, reading what is left of the output; the exit code, or
  /// -1 when it did not exit normally in time.
  int WaitForExit(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
      // Reading comes before the exit check in each round, so a game that prints while shutting
      // down is not held up by a full pipe.
      ReadSome(20);
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // The process has been reaped here, so its id may go to another process; the flag keeps
        // the destructor from killing or waiting on it again.
        exited_ = true;
        // The pipe can still hold text written just before the exit. Zero timeouts take what is
        // there without waiting for more.
        while (ReadSome(0) == Read::Data) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }
  const std::string& Output() const { return output_; }

 private:
  enum class Read { Data, Nothing, End };
  /// Appends what came within `timeoutMs`: Nothing when no output came, End once it is closed.
  Read ReadSome(int timeoutMs) {
    pollfd ready{out_, POLLIN, 0};
    // A poll error counts as Nothing, like a timeout, so callers try again until their own
    // deadline.
    if (poll(&ready, 1, timeoutMs) <= 0) return Read::Nothing;
    char buffer[4096];
    const ssize_t got = read(out_, buffer, sizeof buffer);
    if (got <= 0) return Read::End;
    output_.append(buffer, static_cast<std::size_t>(got));
    return Read::Data;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  std::string output_;
};

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the string has to be writable and root_ is
    // taken from it only afterwards. The data folder below it is only named here, not created.
    std::string pattern = (fs::temp_directory_path() / "townbuster-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    dataDir_ = (root_ / "data").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  std::vector<nlohmann::json> AnalyticsLines() const {
    std::vector<nlohmann::json> lines;
    std::ifstream file(fs::path(dataDir_) / "analytics.jsonl");
    // Each line must be a complete JSON document: a damaged one throws and fails the test, while a
    // missing file gives an empty list.
    for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  fs::path root_;
  std::string dataDir_;
};

TEST_F(HeadlessRunTest, FreshRunWinsTheEmptyLevelAndPersistsTheNextStage) {
  const RunResult run = RunGame({"--headless", "--no-town", "--frames", "300", "--data-dir", dataDir_});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("level start LEVEL1"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("win World1/Stage1"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("loss"), std::string::npos) << run.output;

  platform::KeyStore store;
  ASSERT_TRUE(store.Open(dataDir_));
  // The counters name the stage to play next, so winning stage 1 leaves 2 in both.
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
  // Exactly one entry: a win reported again on later frames would raise the count.
  EXPECT_EQ(complete, 1);
}

TEST_F(HeadlessRunTest, NextLaunchPlaysTheStageAfterTheOneWon) {
  ASSERT_EQ(RunGame({"--headless", "--no-town", "--frames", "300", "--data-dir", dataDir_}).exitCode, 0);
  // Same data directory as the first launch, so the saved Progress of 2 selects LEVEL2, and
  // winning that leaves 3.
  const RunResult second = RunGame({"--headless", "--no-town", "--frames", "300", "--data-dir", dataDir_, "--seed", "7"});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("level start LEVEL2"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("win World1/Stage2"), std::string::npos) << second.output;
  platform::KeyStore store;
  ASSERT_TRUE(store.Open(dataDir_));
  EXPECT_EQ(store.GetInt("Progress"), 3);
  EXPECT_EQ(store.GetInt("SubStage"), 3);
}

// A recorded shot, frame by frame: idle until the level is up, a tap on the start control, a press
// dragged in six equal moves (by default down a finger's width), held until armed, released.
std::string RecordedShot(int stepX = 0, int stepY = -12) {
  std::string text = "townbuster-input 1\n";
  int frame = 0;
  auto line = [&](int held, int pressed, int released, int x, int y, int dx, int dy) {
    text += std::to_string(frame++) + " " + std::to_string(held) + " " + std::to_string(pressed) + " " +
            std::to_string(released) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(dx) +
            " " + std::to_string(dy) + " - - -\n";
  };
  int x = 270, y = 480;
  for (int i = 0; i < 60; ++i) line(0, 0, 0, x, y, 0, 0);
  line(0, 1, 1, x, y, 0, 0);  // frame 61: start
  for (int i = 0; i < 9; ++i) line(0, 0, 0, x, y, 0, 0);
  line(1, 1, 0, x, y, 0, 0);  // frame 71: press
  // Position and movement change together. With the default step y goes from 480 to 408, six times
  // 12; with both steps 0 the press stays at 270, 480, the middle of a 540 x 960 window.
  for (int i = 0; i < 6; ++i) line(1, 0, 0, x += stepX, y += stepY, stepX, stepY);
  for (int i = 0; i < 23; ++i) line(1, 0, 0, x, y, 0, 0);
  line(0, 0, 1, x, y, 0, 0);  // frame 101: release, armed since about frame 87
  return text;
}

TEST_F(HeadlessRunTest, ReplayedShotIsReportedFromLaunchToImpact) {
  const fs::path replay = root_ / "shot.replay";
  // The unnamed stream closes at the end of this statement, so the whole replay is on disk before
  // the game opens it.
  std::ofstream(replay) << RecordedShot();
  const RunResult run = RunGame({"--headless", "--frames", "240", "--data-dir", dataDir_, "--practice-target",
                                 "--replay", replay.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("frame 61: start World1/Stage1"), std::string::npos) << run.output;
  // The level starts with 14 rockets, so the first shot leaves 13.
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
  // A regular file cannot contain a folder, so creating the data directory below it fails whatever
  // the user's permissions are.
  const fs::path blocker = root_ / "not-a-folder";
  std::ofstream(blocker) << "x";
  const RunResult run = RunGame({"--headless", "--frames", "10", "--data-dir", (blocker / "data").string()});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("not-a-folder"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("level start"), std::string::npos) << run.output;
}

TEST_F(HeadlessRunTest, SigtermOrSigintMidLevelQuitsCleanlyAndCommitsTheStore) {
  for (const int signal : {SIGTERM, SIGINT}) {
    // Removes the progress saved by the first signal's run, so the second signal also meets a
    // fresh store.
    fs::remove_all(dataDir_);
    // Far more frames than the test waits for: only the signal can end this run.
    LaunchedGame game({"--headless", "--frames", "1000000000", "--data-dir", dataDir_});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForOutput("level start LEVEL", 20.0)) << game.Output();
    game.Signal(signal);
    const int exitCode = game.WaitForExit(10.0);
    // A game killed by the signal's default action would not have exited normally and would give
    // -1, so 0 shows that it handled the signal and left by itself.
    ASSERT_EQ(exitCode, 0) << "signal " << signal << ": " << game.Output();

    // The store holds what the last level showed: its level number, or the next one when the
    // signal came after that level's win had advanced the counters.
    int lastLevel = 0;
    // Searched only after WaitForExit has collected the rest of the output, since the wait above
    // can succeed before the level's digits have arrived.
    const std::regex levelStart("level start LEVEL([0-9]+)");
    // Each match overwrites the one before, so the last level started remains. If that is LEVEL3,
    // Progress may be 3, or 4 when the win was already counted.
    for (std::sregex_iterator it(game.Output().begin(), game.Output().end(), levelStart), end; it != end; ++it) {
      lastLevel = std::stoi((*it)[1]);
    }
    ASSERT_GE(lastLevel, 1) << game.Output();
    platform::KeyStore store;
    ASSERT_TRUE(store.Open(dataDir_));
    EXPECT_GE(store.GetInt("Progress"), lastLevel) << game.Output();
    EXPECT_LE(store.GetInt("Progress"), lastLevel + 1) << game.Output();
    EXPECT_GE(store.GetInt("SubStage"), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("Speed"), 80.0f) << "the defaults the level filled were committed";
  }
}

TEST_F(HeadlessRunTest, EveryRunPrintsItsSeedAndUnseededRunsDiffer) {
  // The first group ties the match to the start of a line, so the digits are in group 2.
  const std::regex seedLine("(^|\n)seed ([0-9]+)\n");
  const auto seedOf = [&](const RunResult& run) {
    std::smatch match;
    return std::regex_search(run.output, match, seedLine) ? match[2].str() : std::string("none");
  };
  const RunResult first = RunGame({"--headless", "--frames", "1", "--data-dir", dataDir_});
  const RunResult second = RunGame({"--headless", "--frames", "1", "--data-dir", dataDir_});
  // 4294967295 is the largest unsigned 32-bit value; it must come back unchanged, without wrapping
  // to a negative number or being cut off.
  const RunResult given = RunGame({"--headless", "--frames", "1", "--data-dir", dataDir_, "--seed", "4294967295"});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(seedOf(first), "none") << first.output;
  EXPECT_NE(seedOf(first), seedOf(second)) << "without --seed each launch draws its own seed";
  EXPECT_EQ(seedOf(given), "4294967295") << given.output;
}

TEST_F(HeadlessRunTest, StoreThatCannotBeOpenedIsNamedLeftAloneAndPlayGoesOn) {
  const fs::path store = fs::path(dataDir_) / platform::KeyStore::kFileName;
  fs::create_directories(store);  // a folder where the store file belongs
  // An empty folder could be deleted by a plain remove; the file inside prevents that and shows
  // that the contents survive.
  std::ofstream(store / "keep") << "mine";
  const RunResult run = RunGame({"--headless", "--no-town", "--frames", "300", "--data-dir", dataDir_});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find(store.string()), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("win World1/Stage1"), std::string::npos) << "it plays on: " << run.output;
  EXPECT_TRUE(fs::is_directory(store));
  EXPECT_TRUE(fs::exists(store / "keep"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dataDir_)) ++entries;
  EXPECT_EQ(entries, 2) << "only the folder and the analytics log: nothing moved aside";
}

TEST_F(HeadlessRunTest, TheTownStandsUntilShotAtAndNoTownIsTakenOnce) {
  // The same 300 frames are enough to win without the town, so the missing win comes from the
  // town's soldiers and not from a short run.
  const RunResult town = RunGame({"--headless", "--frames", "300", "--data-dir", dataDir_});
  ASSERT_EQ(town.exitCode, 0) << town.output;
  EXPECT_NE(town.output.find("level start LEVEL1"), std::string::npos) << town.output;
  EXPECT_EQ(town.output.find("win"), std::string::npos) << "its soldiers are \"Enemy\": " << town.output;
  EXPECT_EQ(town.output.find("collapsed"), std::string::npos) << town.output;
  const RunResult twice = RunGame({"--headless", "--no-town", "--no-town", "--frames", "1", "--data-dir", dataDir_});
  EXPECT_EQ(twice.exitCode, 2) << twice.output;
  EXPECT_NE(RunGame({"--help"}).output.find("--no-town"), std::string::npos);
}

TEST_F(HeadlessRunTest, AShotIntoTheTownLogsWhatItDestroys) {
  // Released where the start view meets the town, in its middle: whatever stands there is hit.
  const fs::path replay = root_ / "shot.replay";
  std::ofstream(replay) << RecordedShot(0, 0);
  const RunResult run = RunGame({"--headless", "--frames", "260", "--data-dir", dataDir_, "--replay", replay.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::size_t impact = run.output.find(": impact ");
  ASSERT_NE(impact, std::string::npos) << run.output;
  // npos is the largest std::size_t, so a line that is absent never wins the minimum, and the
  // result stays npos only if none of the four appears. With a barrel line at 900 and a building
  // line at 950 it ends at 900. Each search starts at the impact, so earlier destruction does not
  // count.
  std::size_t destroyed = std::string::npos;
  for (const char* line : {": building collapsed ", ": soldier killed ", ": barrel lit ", ": tank destroyed "})
    destroyed = std::min(destroyed, run.output.find(line, impact));
  ASSERT_NE(destroyed, std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" at (", destroyed), std::string::npos) << "it says where: " << run.output;
}

}  // namespace
