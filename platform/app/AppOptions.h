#pragma once
// Command-line options of the game executable, parsed without touching any engine state so a bad
// value can be reported before anything starts.
//
//   --headless            run without a window and without rendering
//   --frames N            frames to play, N >= 0; each frame advances 1/60 s of simulated time
//                         in headless mode (default 600)
//   --data-dir DIR        folder of the persisted store and the analytics log
//                         (default: $XDG_DATA_HOME/townbuster)
//   --seed S              seed of the shared random generator, 0 to 4294967295 (default: one
//                         drawn from the system, printed by the game so the run can be repeated)
//   --size WxH            window size in pixels (windowed mode)
//   --fullscreen          open the window full screen (windowed mode)
//   --screenshot FILE.png write the last frame as a PNG
//   --screenshot-at F1,F2,...
//                         instead, write frames F1, F2, ... (numbered as the event log numbers
//                         them, from 1) to FILE-F1.png, FILE-F2.png, ...; needs --screenshot
//   --replay FILE         play recorded input from FILE
//   --record FILE         record the input of this run to FILE
//   --hash-every N        print the state hash (StateHash.h) after every N-th frame, N >= 1
//   --ads LIST            override the ad service settings of config/ads.json for play
//                         testing, e.g. fill=0.5,delay=2 (see platform/sdk/AdSettings.h)
//   --help                print the usage and exit

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct AppOptions {
  bool headless = false;
  std::int64_t frames = kDefaultFrames;
  bool framesGiven = false;  ///< --frames appeared on the command line
  std::string dataDir;       ///< empty: the user's data directory
  std::optional<std::uint32_t> seed;
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  std::string screenshot;
  std::vector<std::int64_t> screenshotFrames;  ///< --screenshot-at, ascending, no repeats
  std::string replay;
  std::string record;
  std::int64_t hashEvery = 0;  ///< --hash-every; 0: only the final hash of a headless run
  std::string ads;  ///< --ads override, checked while parsing; empty: the file's settings
  bool help = false;

  static constexpr std::int64_t kDefaultFrames = 600;
  static constexpr std::int64_t kMaxFrames = 1'000'000'000;
  static constexpr int kMaxWindowSide = 16384;
};

struct AppOptionsResult {
  AppOptions options;
  std::string error;  ///< empty when the command line was valid; otherwise names the flag
  bool Ok() const { return error.empty(); }
};

/// Parses the arguments after the program name. Every flag may appear at most once.
AppOptionsResult ParseAppOptions(const std::vector<std::string_view>& args);
AppOptionsResult ParseAppOptions(int argc, const char* const* argv);

/// Where frame `frame` of a --screenshot-at sequence is written: "shot.png" -> "shot-120.png".
std::string ScreenshotPathForFrame(const std::string& screenshot, std::int64_t frame);

/// The usage text printed by --help and after a command-line error.
std::string AppUsage(std::string_view program);

/// Exit code of a run stopped by a bad command line.
inline constexpr int kExitUsage = 2;

}  // namespace platform
