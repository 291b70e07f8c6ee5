// townbuster: the game. See platform/app/AppOptions.h for the command line, plus the game's own
// flags below. Standard output gets the event log: first "seed N" (the seed of the run; --seed N
// plays the same run again), then one line per level event, rocket fired and impact, building
// collapsed, soldier killed, barrel lit and tank destroyed.

#include <cstdio>
#include <string_view>
#include <vector>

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

// The game's own flags, each taken at most once.
struct GameFlag {
  std::string_view name;
  bool given = false;
};
GameFlag practiceTarget{"--practice-target"};
GameFlag noTown{"--no-town"};

void PrintEvent(const char* name, std::string_view detail) {
  std::printf("frame %lld: %s %.*s\n", static_cast<long long>(platform::Time::frameCount), name,
              static_cast<int>(detail.size()), detail.data());
  std::fflush(stdout);
}

void PrintLevelEvent(game::LevelEventKind kind, std::string_view detail) {
  PrintEvent(game::LevelEvents::Name(kind), detail);
}

void PrintShotEvent(game::ShotEventKind kind, std::string_view detail) { PrintEvent(game::ShotEvents::Name(kind), detail); }

void PrintDestructionEvent(game::DestructionEventKind kind, std::string_view detail) {
  PrintEvent(game::DestructionEvents::Name(kind), detail);
}

void BuildGameSceneWithPracticeTarget() {
  game::content::BuildGameScene();
  game::content::BuildPracticeTarget();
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
  if (practiceTarget.given) {
    platform::SceneManager::RegisterScene(game::content::kGameSceneIndex, "Game", &BuildGameSceneWithPracticeTarget);
  } else if (noTown.given) {
    platform::SceneManager::RegisterScene(game::content::kGameSceneIndex, "Game", &game::content::BuildGameScene);
  }
  game::LevelEvents::SetListener(&PrintLevelEvent);
  game::ShotEvents::SetListener(&PrintShotEvent);
  game::DestructionEvents::SetListener(&PrintDestructionEvent);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // The game's own flags are taken out before the engine's parser sees the rest.
  std::vector<const char*> args;
  for (int i = 0; i < argc; ++i) {
    GameFlag* flag = nullptr;
    for (GameFlag* candidate : {&practiceTarget, &noTown})
      if (i > 0 && argv[i] == candidate->name) flag = candidate;
    if (flag == nullptr) {
      args.push_back(argv[i]);
    } else if (flag->given) {
      std::fprintf(stderr, "townbuster: %s given more than once\n", flag->name.data());
      return platform::kExitUsage;
    } else {
      flag->given = true;
    }
  }
  platform::AppSetup setup;
  setup.programName = "townbuster";
  setup.prepare = &Prepare;
  setup.extraUsage =
      "  --practice-target     the level without its town, with one practice target (an \"Enemy\")\n"
      "  --no-town             the level without its town: nothing to shoot, won at once\n";
  return platform::RunApp(static_cast<int>(args.size()), args.data(), setup);
}
