// townbuster: the game. See platform/app/AppOptions.h for the command line, plus the game's own
// --practice-target, --no-town and --check-levels. Standard output gets the event log: first
// "seed N" (the seed of the run; --seed N plays the same run again), then one line per level
// event, rocket fired and impact, building collapsed, soldier killed, barrel lit and tank destroyed.

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game/Autoplay.h"
#include "content/LayoutFile.h"
#include "content/PracticeTarget.h"
#include "content/Scenes.h"
#include "destruction/DestructionEvents.h"
#include "flow/GameManager.h"
#include "flow/LevelEvents.h"
#include "flow/SdkSettings.h"
#include "platform/app/App.h"
#include "platform/app/AppOptions.h"
#include "platform/app/StateHash.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AdSettings.h"
#include "platform/sdk/SdkConfig.h"
#include "weapons/ShootController.h"
#include "weapons/ShotEvents.h"

namespace {

constexpr std::string_view kPracticeTargetFlag = "--practice-target";
constexpr std::string_view kAutoplayFlag = "--autoplay";
constexpr std::string_view kLevelsFlag = "--levels";
constexpr std::string_view kSoakFlag = "--soak";
// Three times through the 42 layouts.
constexpr int kSoakLevels = 126;
// Kept at file scope, like noTown, because ParseGameFlags sets it and Prepare, which receives only
// the engine's options, reads it later.
bool practiceTarget = false;
constexpr std::string_view kNoTownFlag = "--no-town";
bool noTown = false;
constexpr std::string_view kCheckLevelsFlag = "--check-levels";

// townbuster --check-levels [DIR]: validates every layout file of DIR (the shipped folder by
// default), one line per problem; exit code 1 when any file is bad.
int CheckLevels(const std::string& directory) {
  std::vector<std::string> problems;
  const int files = game::content::CheckLevelsDirectory(directory, problems);
  // The result depends on the problem list alone; the file count is used just for the success
  // message.
  for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
  if (!problems.empty()) {
    std::printf("%zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s", directory.c_str());
    return 1;
  }
  std::printf("%d layout files in %s: all good\n", files, directory.c_str());
  return 0;
}

void PrintEvent(const char* name, std::string_view detail) {
  // A string_view need not end in a null character, so the length is passed as the precision,
  // which printf requires to be an int.
  std::printf("frame %lld: %s %.*s\n", static_cast<long long>(platform::Time::frameCount), name,
              static_cast<int>(detail.size()), detail.data());
  // Flushed per event, so a reader on a pipe sees each line at once and lines already printed
  // survive an abrupt end.
  std::fflush(stdout);
}

void PrintLevelEvent(game::LevelEventKind kind, std::string_view detail) {
  PrintEvent(game::LevelEvents::Name(kind), detail);
}

void PrintShotEvent(game::ShotEventKind kind, std::string_view detail) { PrintEvent(game::ShotEvents::Name(kind), detail); }

// The scene is built first, so the practice target is added to a scene that already has its
// objects.
void BuildGameSceneWithPracticeTarget() {
  game::content::BuildGameScene();
  game::content::BuildPracticeTarget();
}

void PrintDestructionEvent(game::DestructionEventKind kind, std::string_view detail) {
  PrintEvent(game::DestructionEvents::Name(kind), detail);
}

// The shared level state that no rigid body or stored value shows.
void HashGameState(platform::StateHasher& hasher) {
  // The values are fed in a fixed order. Changing the order or adding a field may change the hash,
  // so hashes from before and after such an edit should not be compared.
  hasher.AddInt(game::GameManager::RocketsLeft);
  hasher.AddBool(game::GameManager::GameStarted);
  hasher.AddBool(game::GameManager::LevelCompleted);
  hasher.AddBool(game::GameManager::LevelFailed);
  hasher.AddBool(game::ShootController::RocketInPlay);
  hasher.AddBool(game::ShootController::ReadyToFire);
}

// The ad service plays by config/ads.json, with --ads over it.
std::string ConfigureAds(const platform::AppOptions& options) {
  platform::AdSettingsResult ads = platform::LoadAdSettings(platform::FindAdSettingsPath());
  // The override is applied only to settings that loaded, and it replaces the whole result. The
  // check below therefore catches both a bad file and a bad --ads value, and Configure runs only
  // with settings that passed.
  if (ads.Ok() && !options.ads.empty()) ads = platform::ApplyAdSettingsOverride(ads.settings, options.ads);
  if (!ads.Ok()) return ads.error;
  platform::AdMediation::Configure(ads.settings);
  return {};
}

// Returns an empty string on success and the error text otherwise. Both configurations are loaded
// first, so an error there returns before the seed is printed or any scene or listener is
// registered.
std::string Prepare(const platform::AppOptions& options, const std::string& /*dataDir*/) {
  if (std::string error = game::SdkSettings::Load(platform::FindSdkConfigPath()); !error.empty()) return error;
  if (std::string error = ConfigureAds(options); !error.empty()) return error;
  std::printf("seed %lu\n", static_cast<unsigned long>(platform::Random::seed()));
  std::fflush(stdout);
  game::content::RegisterScenes();
  // Registers the game scene index again with another builder, so this has to follow
  // RegisterScenes. If both flags are given, the practice target wins and --no-town has no effect
  // here.
  if (practiceTarget)
    platform::SceneManager::RegisterScene(game::content::kGameSceneIndex, "Game", &BuildGameSceneWithPracticeTarget);
  else if (noTown)
    platform::SceneManager::RegisterScene(game::content::kGameSceneIndex, "Game", &game::content::BuildGameScene);
  // The three listeners share PrintEvent, so level, shot and destruction events come out in one
  // format, each with its frame number.
  game::LevelEvents::SetListener(&PrintLevelEvent);
  game::ShotEvents::SetListener(&PrintShotEvent);
  game::DestructionEvents::SetListener(&PrintDestructionEvent);
  platform::StateHash::SetGamePart(&HashGameState);
  return {};
}

// The game's own flags, taken out before the engine's parser sees the rest.
struct GameFlags {
  bool autoplay = false;
  bool soak = false;  ///< --soak: autoplay, then the soak rule decides the exit code
  int levels = 0;  ///< --levels; 0: no limit
  bool levelsGiven = false;
  // Records that the user chose a frame limit, so that main does not add its own.
  bool framesGiven = false;
  std::vector<const char*> rest;
  std::string error;
};

// Accepts only a whole string of digits worth at least 1. "12" passes; "12x" fails because parsing
// stops before the end, "0" and "-3" fail the range test, and a number too big for int fails
// through ec.
bool ParseLevels(std::string_view text, int& levels) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), levels);
  return ec == std::errc() && end == text.data() + text.size() && levels >= 1;
}

// Sorts the arguments into the game's flags and a rest list for the engine's parser. Index 0, the
// program name, goes to rest whatever its text, because each flag branch requires i > 0.
GameFlags ParseGameFlags(int argc, char** argv) {
  GameFlags flags;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Looks at what earlier arguments have set, so it must be worked out before the branches below
    // set the same flags.
    const bool repeated = (arg == kPracticeTargetFlag && practiceTarget) || (arg == kNoTownFlag && noTown) ||
                          (arg == kAutoplayFlag && flags.autoplay) || (arg == kSoakFlag && flags.soak) || (arg == kLevelsFlag && flags.levelsGiven);
    if (i > 0 && repeated) {
      flags.error = std::string(arg) + " given more than once";
    } else if (i > 0 && arg == kPracticeTargetFlag) {
      practiceTarget = true;
    } else if (i > 0 && arg == kNoTownFlag) {
      noTown = true;
    } else if (i > 0 && arg == kAutoplayFlag) {
      flags.autoplay = true;
    } else if (i > 0 && arg == kSoakFlag) {
      flags.soak = true;
    } else if (i > 0 && arg == kLevelsFlag) {
      flags.levelsGiven = true;
      // The bounds test comes first, so argv[i + 1] is read only when an argument follows.
      if (i + 1 >= argc || !ParseLevels(argv[i + 1], flags.levels)) {
        flags.error = std::string(kLevelsFlag) + ": " + (i + 1 < argc ? "'" + std::string(argv[i + 1]) + "'" : "nothing") +
                      " is not a number of levels (a whole number from 1)";
      }
      // Skips the value, which would otherwise be handed to the engine's parser as an argument of
      // its own.
      ++i;
    } else {
      // --frames is only noted here; it and its value still go on to the engine's parser.
      if (arg == "--frames") flags.framesGiven = true;
      flags.rest.push_back(argv[i]);
    }
    // Stops at the first error, so a later one cannot overwrite its message.
    if (!flags.error.empty()) return flags;
  }
  // Must run before the --levels check below: --soak turns autoplay on, so "--soak --levels 10" is
  // accepted and plays 10 levels, while --soak alone plays 126.
  if (flags.soak) {
    flags.autoplay = true;
    if (!flags.levelsGiven) flags.levels = kSoakLevels;
  }
  if (flags.levelsGiven && !flags.autoplay) flags.error = std::string(kLevelsFlag) + " needs --autoplay";
  return flags;
}

// The soak rule over the bot's samples: its figures, one line per broken rule, exit code 1 when
// any is broken.
int CheckSoak(const game::Autoplay& bot) {
  // Read once, so the summary and the rule judge the same error count.
  const long errors = platform::Log::Count(platform::LogLevel::Error);
  std::printf("%s\n", bot.soak().Summary(errors).c_str());
  const std::vector<std::string> problems = bot.soak().Problems(errors);
  for (const std::string& problem : problems) std::printf("soak: %s\n", problem.c_str());
  std::printf("soak: %s\n", problems.empty() ? "ok" : "FAILED");
  std::fflush(stdout);
  return problems.empty() ? 0 : 1;
}

std::string MaxFramesText() { return std::to_string(platform::AppOptions::kMaxFrames); }

}  // namespace

int main(int argc, char** argv) {
  // Recognised only as the first argument, and handled before the other flags are parsed, so
  // neither the bot nor the engine is started.
  if (argc >= 2 && argv[1] == kCheckLevelsFlag) {
    if (argc > 3) {
      std::fprintf(stderr, "townbuster: %s takes at most one folder\n", kCheckLevelsFlag.data());
      return platform::kExitUsage;
    }
    return CheckLevels(argc == 3 ? argv[2] : game::content::FindLevelsDirectory());
  }
  GameFlags flags = ParseGameFlags(argc, argv);
  if (!flags.error.empty()) {
    std::fprintf(stderr, "townbuster: %s\n", flags.error.c_str());
    return platform::kExitUsage;
  }
  // A bot told how many levels to play plays until it has, unless --frames says otherwise.
  const std::string maxFrames = MaxFramesText();
  // --soak alone also comes through here, since its default of 126 levels is already filled in.
  // Plain --autoplay has levels 0 and gets no added limit.
  if (flags.autoplay && flags.levels > 0 && !flags.framesGiven) {
    flags.rest.push_back("--frames");
    // rest holds a bare pointer into maxFrames, so that string has to live until RunApp returns.
    flags.rest.push_back(maxFrames.c_str());
  }
  std::unique_ptr<game::Autoplay> bot;
  if (flags.autoplay) bot = std::make_unique<game::Autoplay>(flags.levels);
  platform::AppSetup setup;
  setup.programName = "townbuster";
  setup.prepare = &Prepare;
  // The bot stays owned by main and only a raw pointer is handed out. It must outlive RunApp,
  // because its totals and samples are read afterwards.
  if (bot != nullptr) setup.inputSource = [&bot]() -> platform::InputSource* { return bot.get(); };
  setup.extraUsage =
      "  --practice-target     put a practice target (an \"Enemy\") in the town, so a level can be\n"
      "                        played before the level layouts bring soldiers\n"
      "  --no-town             an empty level: the game scene without its town, won at once\n"
      "  --check-levels [DIR]  (alone) check every level layout file of DIR (default: the shipped\n"
      "                        levels); one line per problem, exit code 1 when any file is bad\n"
      "  --autoplay            the game plays itself through the pointer, one line per level\n"
      "  --levels N            with --autoplay: stop after N levels (default: no limit)\n"
      "  --soak                autoplay (126 levels unless --levels) checking that memory and objects\n"
      "                        stay flat, each stage starts alike and no error is logged; exit code 1 if not\n";
  const int exitCode = platform::RunApp(static_cast<int>(flags.rest.size()), flags.rest.data(), setup);
  // A run that ended with an error code prints no totals and skips the soak rule, so its own exit
  // code is returned unchanged.
  if (bot != nullptr && exitCode == 0) bot->PrintSummary();
  // The bot exists here because --soak also sets autoplay. A broken soak rule turns a successful
  // run into exit code 1.
  if (flags.soak && exitCode == 0) return CheckSoak(*bot);
  return exitCode;
}
