#include "platform/app/App.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/Analytics.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/Store.h"

namespace platform {
namespace {

void PrintError(std::string_view program, std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(message.size()), message.data());
}

// Options that belong to the windowed mode and the renderer, which this build does not have;
// the run goes on headless and says what it leaves out.
void WarnAboutMissingFeatures(std::string_view program, const AppOptions& options) {
  if (!options.headless) PrintError(program, "this build has no window; playing headless");
  if (!options.screenshot.empty()) PrintError(program, "--screenshot needs the renderer, which this build lacks; ignored");
  if (!options.replay.empty()) PrintError(program, "--replay is not available in this build; ignored");
  if (!options.record.empty()) PrintError(program, "--record is not available in this build; ignored");
}

// Commits the store first: the engine's reset brings every static, the store's included, back to
// its program-start state. The reset then ends every object with OnDisable and OnDestroy.
void Shutdown() {
  Store::Close();
  Engine::Reset();
}

}  // namespace

std::int64_t RunHeadlessFrames(std::int64_t frames) {
  std::int64_t played = 0;
  while (played < frames && !Engine::IsQuitRequested()) {
    Engine::Frame(kHeadlessFrameSeconds);
    ++played;
  }
  return played;
}

int RunApp(int argc, const char* const* argv, const AppSetup& setup) {
  const std::string& program = setup.programName;
  const AppOptionsResult parsed = ParseAppOptions(argc, argv);
  if (!parsed.Ok()) {
    PrintError(program, parsed.error);
    std::fputs(AppUsage(program).c_str(), stderr);
    return kExitUsage;
  }
  const AppOptions& options = parsed.options;
  if (options.help) {
    std::fputs(AppUsage(program).c_str(), stdout);
    return 0;
  }
  WarnAboutMissingFeatures(program, options);

  const DataDirectoryResult dataDir = ResolveDataDirectory(options.dataDir);
  if (!dataDir.Ok()) {
    PrintError(program, dataDir.error);
    return kExitStartFailure;
  }
  Store::Open(dataDir.path);  // on failure the store has logged why and plays on in memory
  Analytics::SetDataDirectory(dataDir.path);
  if (options.seed) Random::InitState(*options.seed);

  if (setup.prepare) {
    const std::string error = setup.prepare(options, dataDir.path);
    if (!error.empty()) {
      PrintError(program, error);
      Shutdown();
      return kExitStartFailure;
    }
  }
  if (!SceneManager::LoadSceneImmediate(0)) {
    PrintError(program, "no scene with build index 0 is registered");
    Shutdown();
    return kExitStartFailure;
  }
  RunHeadlessFrames(options.frames);
  Shutdown();
  return 0;
}

}  // namespace platform
