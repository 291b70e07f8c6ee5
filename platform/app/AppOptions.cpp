/*
 * Turns command-line arguments into an AppOptionsResult: either checked option values or an error
 * text that says what was wrong. The argc/argv overload wraps the arguments as string views and
 * passes them to the vector overload, which lets a Parser walk them by index, one flag per step,
 * with the flag's value consumed in the same step. The first error ends the walk, and rules that
 * involve several flags are checked only after the walk has finished. Two further functions build
 * the file name of a numbered screenshot and the usage text.
 */
#include "platform/app/AppOptions.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>

#include "platform/sdk/AdSettings.h"

namespace platform {
namespace {

// Whole decimal number with nothing before or after it; std::from_chars accepts no sign other
// than a leading '-', which the range check then rejects for unsigned targets.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, out);
  // An overflowing number sets ec, and trailing characters leave end short of last, so "12x" is
  // refused although its digits were read.
  return ec == std::errc() && end == last;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Holds the state of one parse. The argument list is held by reference and the seen flags are
// views into its text, so both must outlive the parser.
struct Parser {
  const std::vector<std::string_view>& args;
  AppOptionsResult result;
  std::set<std::string_view> seen;
  std::size_t index = 0;

  // Returns false so that a parsing method can record the error and stop in one return statement;
  // a non-empty error is what makes Ok() false.
  bool Fail(std::string message) {
    result.error = std::move(message);
    return false;
  }

  // Steps index onto the value, and the caller's loop then steps past it: with --frames 30 at
  // positions 0 and 1, index goes to 1 here and to 2 in the loop. An argument starting with two
  // dashes counts as the next flag, while "-5" is passed on for the flag's own check to judge.
  bool TakeValue(std::string_view flag, std::string_view& value) {
    if (index + 1 >= args.size() || args[index + 1].starts_with("--")) {
      return Fail(std::string(flag) + " needs a value");
    }
    value = args[++index];
    return true;
  }

  bool ParseFrames(std::string_view flag) {
    std::string_view value;
    if (!TakeValue(flag, value)) return false;
    std::int64_t frames = 0;
    if (!ParseWhole(value, frames) || frames < 0 || frames > AppOptions::kMaxFrames) {
      return Fail(std::string(flag) + ": " + Quoted(value) + " is not a frame count (a whole number from 0 to " +
                  std::to_string(AppOptions::kMaxFrames) + ")");
    }
    result.options.frames = frames;
    // RunWindowed stops at the frame count only when this is set; a headless run uses the count
    // either way.
    result.options.framesGiven = true;
    return true;
  }

  bool ParseHashEvery(std::string_view flag) {
    std::string_view value;
    if (!TakeValue(flag, value)) return false;
    std::int64_t every = 0;
    // Zero is refused because hashEvery uses 0 to mean that no interval was given.
    if (!ParseWhole(value, every) || every < 1 || every > AppOptions::kMaxFrames) {
      return Fail(std::string(flag) + ": " + Quoted(value) + " is not a frame interval (a whole number from 1 to " +
                  std::to_string(AppOptions::kMaxFrames) + ")");
    }
    result.options.hashEvery = every;
    return true;
  }

  bool ParseSeed(std::string_view flag) {
    std::string_view value;
    if (!TakeValue(flag, value)) return false;
    std::uint32_t seed = 0;
    if (value.starts_with('-') || !ParseWhole(value, seed)) {
      return Fail(std::string(flag) + ": " + Quoted(value) + " is not a seed (a whole number from 0 to 4294967295)");
    }
    result.options.seed = seed;
    return true;
  }

  bool ParseSize(std::string_view flag) {
    std::string_view value;
    if (!TakeValue(flag, value)) return false;
    const std::size_t x = value.find('x');
    int width = 0;
    int height = 0;
    // The npos test must come first, since npos + 1 would wrap to 0. For "540x960" x is 3, giving
    // "540" and "960"; "540x" fails on its empty second half, and "1x2x3" fails because "2x3" is
    // not a whole number.
    const bool ok = x != std::string_view::npos && ParseWhole(value.substr(0, x), width) &&
                    ParseWhole(value.substr(x + 1), height) && width > 0 && height > 0 &&
                    width <= AppOptions::kMaxWindowSide && height <= AppOptions::kMaxWindowSide;
    if (!ok) {
      return Fail(std::string(flag) + ": " + Quoted(value) + " is not a window size (WxH, e.g. 540x960, each side 1 to " +
                  std::to_string(AppOptions::kMaxWindowSide) + ")");
    }
    result.options.width = width;
    result.options.height = height;
    return true;
  }

  bool ParseText(std::string_view flag, std::string& out) {
    std::string_view value;
    if (!TakeValue(flag, value)) return false;
    // An empty string in these options means the flag was not given, so an explicit empty value
    // cannot be stored.
    if (value.empty()) return Fail(std::string(flag) + " needs a non-empty value");
    out = std::string(value);
    return true;
  }

  // Checked here so a bad value is a command-line error; applied over the file at start.
  bool ParseAds(std::string_view flag) {
    if (!ParseText(flag, result.options.ads)) return false;
    const AdSettingsResult check = ApplyAdSettingsOverride({}, result.options.ads);
    return check.Ok() || Fail(check.error);
  }

  // Comma-separated frame numbers, each 1 to kMaxFrames; kept sorted without repeats.
  bool ParseFrameList(std::string_view flag) {
    std::string_view value;
    if (!TakeValue(flag, value)) return false;
    std::vector<std::int64_t>& frames = result.options.screenshotFrames;
    // Each pass cuts off the text before the next comma; without a comma, substr takes all that is
    // left and the loop ends. A trailing comma, as in "10,", leaves an empty last item, which
    // ParseWhole refuses.
    for (std::string_view rest = value;;) {
      const std::size_t comma = rest.find(',');
      const std::string_view item = rest.substr(0, comma);
      std::int64_t frame = 0;
      if (!ParseWhole(item, frame) || frame < 1 || frame > AppOptions::kMaxFrames) {
        return Fail(std::string(flag) + ": " + Quoted(item) + " in " + Quoted(value) +
                    " is not a frame number (a whole number from 1 to " + std::to_string(AppOptions::kMaxFrames) +
                    ")");
      }
      frames.push_back(frame);
      if (comma == std::string_view::npos) break;
      rest = rest.substr(comma + 1);
    }
    // unique drops only neighbouring repeats, so the sort must come first: 30,10,30 becomes 10,30.
    // ScreenshotSequence relies on the ascending order because it only moves forward through the
    // list.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return true;
  }

  // Rules between flags, once every flag is read.
  bool CheckTogether() {
    const AppOptions& o = result.options;
    if (o.screenshotFrames.empty()) return true;
    if (o.screenshot.empty()) return Fail("--screenshot-at needs --screenshot FILE.png to name the pictures");
    // The list is sorted, so back() is the largest frame. Without --frames the limit is the
    // default 600, and a headless run asking for frame 601 is refused.
    if (o.headless && o.screenshotFrames.back() > o.frames) {
      return Fail("--screenshot-at: frame " + std::to_string(o.screenshotFrames.back()) +
                  " comes after the last frame played (" + std::to_string(o.frames) + ")");
    }
    return true;
  }

  bool ParseOne() {
    const std::string_view flag = args[index];
    if (!flag.starts_with("--")) return Fail("unexpected argument " + Quoted(flag));
    // insert reports false in second when the flag is already in the set.
    if (!seen.insert(flag).second) return Fail(std::string(flag) + " given more than once");
    AppOptions& o = result.options;
    // The assignment yields true, so this sets the option and reports success at once.
    if (flag == "--headless") return (o.headless = true);
    if (flag == "--fullscreen") return (o.fullscreen = true);
    if (flag == "--help") return (o.help = true);
    if (flag == "--frames") return ParseFrames(flag);
    if (flag == "--seed") return ParseSeed(flag);
    if (flag == "--size") return ParseSize(flag);
    if (flag == "--data-dir") return ParseText(flag, o.dataDir);
    if (flag == "--screenshot") return ParseText(flag, o.screenshot);
    if (flag == "--screenshot-at") return ParseFrameList(flag);
    if (flag == "--replay") return ParseText(flag, o.replay);
    if (flag == "--record") return ParseText(flag, o.record);
    if (flag == "--ads") return ParseAds(flag);
    if (flag == "--hash-every") return ParseHashEvery(flag);
    return Fail("unknown flag " + Quoted(flag));
  }
};

}  // namespace

AppOptionsResult ParseAppOptions(const std::vector<std::string_view>& args) {
  Parser parser{args, {}, {}, 0};
  for (; parser.index < args.size(); ++parser.index) {
    if (!parser.ParseOne()) return parser.result;
  }
  // Help skips the cross-flag rules, so it still prints beside an incomplete combination. The
  // returned bool can be ignored because Fail has already stored the error in the result.
  if (!parser.result.options.help) parser.CheckTogether();
  return parser.result;
}

AppOptionsResult ParseAppOptions(int argc, const char* const* argv) {
  std::vector<std::string_view> args;
  // Guards against argc being 0, where argc - 1 would convert to a huge size.
  args.reserve(argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseAppOptions(args);
}

std::string ScreenshotPathForFrame(const std::string& screenshot, std::int64_t frame) {
  std::filesystem::path path(screenshot);
  const std::string extension = path.has_extension() ? path.extension().string() : std::string(".png");
  // Only the last name part changes and the folder stays: "out/run.png" with frame 120 gives
  // "out/run-120.png", and "run" gives "run-120.png".
  path.replace_filename(path.stem().string() + "-" + std::to_string(frame) + extension);
  return path.string();
}

// The defaults 600 and 540x960 are written out here, so they must be changed together with those
// in AppOptions. The text ends with a newline because RunApp appends the program's extra usage
// lines directly to it.
std::string AppUsage(std::string_view program) {
  std::string usage = "usage: " + std::string(program) + " [options]\n";
  usage +=
      "  --headless            run without a window and without rendering\n"
      "  --frames N            frames to play (headless: 1/60 s of simulated time each; default 600)\n"
      "  --data-dir DIR        folder of the saved progress and the analytics log\n"
      "  --seed S              seed of the random generator (0 to 4294967295; default: a fresh one)\n"
      "  --size WxH            window size in pixels (default 540x960)\n"
      "  --fullscreen          open the window full screen\n"
      "  --screenshot FILE.png write the last frame as a PNG\n"
      "  --screenshot-at F1,F2,...\n"
      "                        instead write frames F1, F2, ... to FILE-F1.png, FILE-F2.png, ...\n"
      "  --replay FILE         play recorded input from FILE\n"
      "  --record FILE         record the input of this run to FILE\n"
      "  --hash-every N        print the state hash after every N-th frame (headless runs\n"
      "                        always print the final one)\n"
      "  --ads LIST            ad service settings for play testing, e.g. fill=0.5,delay=2\n"
      "                        (delay, fill, fail, countdown, seed; over config/ads.json)\n"
      "  --help                print this text\n";
  return usage;
}

}  // namespace platform
