// townbuster: the game. See platform/app/AppOptions.h for the command line. Standard output gets
// the event log: first "seed N" (the seed of the run; --seed N plays the same run again), then one
// line per level event.

#include <cstdio>

#include "content/Scenes.h"
#include "flow/LevelEvents.h"
#include "flow/SdkSettings.h"
#include "platform/app/App.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/sdk/SdkConfig.h"

namespace {

void PrintLevelEvent(game::LevelEventKind kind, std::string_view detail) {
  std::printf("frame %lld: %s %.*s\n", static_cast<long long>(platform::Time::frameCount),
              game::LevelEvents::Name(kind), static_cast<int>(detail.size()), detail.data());
  std::fflush(stdout);
}

std::string Prepare(const platform::AppOptions& /*options*/, const std::string& /*dataDir*/) {
  if (std::string error = game::SdkSettings::Load(platform::FindSdkConfigPath()); !error.empty()) return error;
  std::printf("seed %lu\n", static_cast<unsigned long>(platform::Random::seed()));
  std::fflush(stdout);
  game::content::RegisterScenes();
  game::LevelEvents::SetListener(&PrintLevelEvent);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  platform::AppSetup setup;
  setup.programName = "townbuster";
  setup.prepare = &Prepare;
  return platform::RunApp(argc, argv, setup);
}
