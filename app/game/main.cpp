// townbuster: the game. See platform/app/AppOptions.h for the command line. Standard output gets
// the event log: first "seed N" (the seed of the run; --seed N plays the same run again), then one
// line per level event, rocket fired and impact.

#include <cstdio>
#include <string_view>
#include <vector>

#include "content/PracticeTarget.h"
#include "content/Scenes.h"
#include "flow/GameManager.h"
#include "flow/LevelEvents.h"
#include "flow/SdkSettings.h"
#include "platform/app/App.h"
#include "platform/app/StateHash.h"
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
bool practiceTarget = false;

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

// The shared level state that no rigid body or stored value shows.
void HashGameState(platform::StateHasher& hasher) {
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
  game::LevelEvents::SetListener(&PrintLevelEvent);
  game::ShotEvents::SetListener(&PrintShotEvent);
  platform::StateHash::SetGamePart(&HashGameState);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // The game's own flag is taken out before the engine's parser sees the rest.
  std::vector<const char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i == 0 || argv[i] != kPracticeTargetFlag) {
      args.push_back(argv[i]);
    } else if (practiceTarget) {
      std::fprintf(stderr, "townbuster: %s given more than once\n", kPracticeTargetFlag.data());
      return platform::kExitUsage;
    } else {
      practiceTarget = true;
    }
  }
  platform::AppSetup setup;
  setup.programName = "townbuster";
  setup.prepare = &Prepare;
  setup.extraUsage =
      "  --practice-target     put a practice target (an \"Enemy\") in the town, so a level can be\n"
      "                        played before the level layouts bring soldiers\n";
  return platform::RunApp(static_cast<int>(args.size()), args.data(), setup);
}
