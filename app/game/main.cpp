// townbuster: the game. See platform/app/AppOptions.h for the command line, plus the game's own
// --practice-target, --no-town and --check-levels. Standard output gets the event log: first
// "seed N" (the seed of the run; --seed N plays the same run again), then one line per level
// event, rocket fired and impact, building collapsed, soldier killed, barrel lit and tank destroyed.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "content/LayoutFile.h"
#include "content/PracticeTarget.h"
#include "content/Scenes.h"
#include "destruction/DestructionEvents.h"
#include "flow/LevelEvents.h"
#include "flow/SdkSettings.h"
#include "platform/app/App.h"
#include "platform/app/AppOptions.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AdSettings.h"
#include "platform/sdk/SdkConfig.h"
#include "weapons/ShotEvents.h"

namespace {

constexpr std::string_view kPracticeTargetFlag = "--practice-target";
bool practiceTarget = false;
constexpr std::string_view kNoTownFlag = "--no-town";
bool noTown = false;
constexpr std::string_view kCheckLevelsFlag = "--check-levels";

// townbuster --check-levels [DIR]: validates every layout file of DIR (the shipped folder by
// default), one line per problem; exit code 1 when any file is bad.
int CheckLevels(const std::string& directory) {
  std::vector<std::string> problems;
  const int files = game::content::CheckLevelsDirectory(directory, problems);
  for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
  if (!problems.empty()) {
    std::printf("%zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s", directory.c_str());
    return 1;
  }
  std::printf("%d layout files in %s: all good\n", files, directory.c_str());
  return 0;
}

void PrintEvent(const char* name, std::string_view detail) {
  std::printf("frame %lld: %s %.*s\n", static_cast<long long>(platform::Time::frameCount), name,
              static_cast<int>(detail.size()), detail.data());
  std::fflush(stdout);
}

void PrintLevelEvent(game::LevelEventKind kind, std::string_view detail) {
  PrintEvent(game::LevelEvents::Name(kind), detail);
}

void PrintShotEvent(game::ShotEventKind kind, std::string_view detail) { PrintEvent(game::ShotEvents::Name(kind), detail); }

void BuildGameSceneWithPracticeTarget() {
  game::content::BuildGameScene();
  game::content::BuildPracticeTarget();
}

void PrintDestructionEvent(game::DestructionEventKind kind, std::string_view detail) {
  PrintEvent(game::DestructionEvents::Name(kind), detail);
}

// The ad service plays by config/ads.json, with --ads over it.
std::string ConfigureAds(const platform::AppOptions& options) {
  platform::AdSettingsResult ads = platform::LoadAdSettings(platform::FindAdSettingsPath());
  if (ads.Ok() && !options.ads.empty()) ads = platform::ApplyAdSettingsOverride(ads.settings, options.ads);
  if (!ads.Ok()) return ads.error;
  platform::AdMediation::Configure(ads.settings);
  return {};
}

std::string Prepare(const platform::AppOptions& options, const std::string& /*dataDir*/) {
  if (std::string error = game::SdkSettings::Load(platform::FindSdkConfigPath()); !error.empty()) return error;
  if (std::string error = ConfigureAds(options); !error.empty()) return error;
  std::printf("seed %lu\n", static_cast<unsigned long>(platform::Random::seed()));
  std::fflush(stdout);
  game::content::RegisterScenes();
  if (practiceTarget)
    platform::SceneManager::RegisterScene(game::content::kGameSceneIndex, "Game", &BuildGameSceneWithPracticeTarget);
  else if (noTown)
    platform::SceneManager::RegisterScene(game::content::kGameSceneIndex, "Game", &game::content::BuildGameScene);
  game::LevelEvents::SetListener(&PrintLevelEvent);
  game::ShotEvents::SetListener(&PrintShotEvent);
  game::DestructionEvents::SetListener(&PrintDestructionEvent);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && argv[1] == kCheckLevelsFlag) {
    if (argc > 3) {
      std::fprintf(stderr, "townbuster: %s takes at most one folder\n", kCheckLevelsFlag.data());
      return platform::kExitUsage;
    }
    return CheckLevels(argc == 3 ? argv[2] : game::content::FindLevelsDirectory());
  }
  // The game's own flags are taken out before the engine's parser sees the rest.
  std::vector<const char*> args;
  for (int i = 0; i < argc; ++i) {
    bool* flag = nullptr;
    std::string_view name;
    if (i > 0 && argv[i] == kPracticeTargetFlag) flag = &practiceTarget, name = kPracticeTargetFlag;
    if (i > 0 && argv[i] == kNoTownFlag) flag = &noTown, name = kNoTownFlag;
    if (flag == nullptr) {
      args.push_back(argv[i]);
    } else if (*flag) {
      std::fprintf(stderr, "townbuster: %s given more than once\n", name.data());
      return platform::kExitUsage;
    } else {
      *flag = true;
    }
  }
  platform::AppSetup setup;
  setup.programName = "townbuster";
  setup.prepare = &Prepare;
  setup.extraUsage =
      "  --practice-target     put a practice target (an \"Enemy\") in the town, so a level can be\n"
      "                        played before the level layouts bring soldiers\n"
      "  --no-town             an empty level: the game scene without its town, won at once\n"
      "  --check-levels [DIR]  (alone) check every level layout file of DIR (default: the shipped\n"
      "                        levels); one line per problem, exit code 1 when any file is bad\n";
  return platform::RunApp(static_cast<int>(args.size()), args.data(), setup);
}
