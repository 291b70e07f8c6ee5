#include "platform/app/App.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/app/MeshSourceLookup.h"
#include "platform/app/QuitSignals.h"
#include "platform/app/StateHash.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/input/SdlInputSource.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiOverlay.h"
#include "platform/ui/UiSystem.h"
#include "platform/sdk/Analytics.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/Store.h"

namespace platform {
namespace {

// Between frames: a quit signal becomes the engine's quit request. False once the app is to quit.
bool KeepPlaying() {
  if (QuitSignals::Received()) Engine::RequestQuit();
  return !Engine::IsQuitRequested();
}

void PrintError(std::string_view program, std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(message.size()), message.data());
}

// What shows and hears the game and what feeds it input, for one run. Members are destroyed in
// reverse order: the overlay's GL objects before the render context.
struct Presentation {
  std::unique_ptr<RenderSystem> render;
  std::unique_ptr<UiOverlay> overlay;
  SdlInputSource mouse;
  ScriptedInputSource replay;
  std::vector<float> replaySeconds;  ///< the recorded frame lengths; empty for a version 1 file
  std::size_t replayFrame = 0;
  std::unique_ptr<InputRecorder> recorder;
  AudioDevice audio;
};

// Input comes from the window, or from a recording with --replay; --record writes what the
// game saw. Returns an error text.
std::string SetUpInput(const AppOptions& options, const AppSetup& setup, Presentation& p) {
  InputSource* source = &p.mouse;
  InputSource* own = setup.inputSource ? setup.inputSource() : nullptr;
  if (own != nullptr) {
    if (!options.replay.empty()) return "--replay cannot be combined with the game's own input (it plays by itself)";
    source = own;
  }
  if (!options.replay.empty()) {
    std::vector<InputFrame> frames;
    std::string error;
    if (!ReadInputRecording(options.replay, frames, error, &p.replaySeconds)) return error;
    for (const InputFrame& frame : frames) p.replay.Queue(frame);
    source = &p.replay;
  }
  if (!options.record.empty()) {
    p.recorder = std::make_unique<InputRecorder>(*source);
    std::string error;
    if (!p.recorder->Open(options.record, error)) return error;
    source = p.recorder.get();
  }
  Engine::AddService<InputSystem>(source);
  Engine::AddService<UiSystem>();
  return {};
}

// A replayed frame lasts what it lasted when it was recorded; any other frame `live` seconds.
float FrameSeconds(Presentation& p, float live) {
  if (p.replayFrame < p.replaySeconds.size()) return p.replaySeconds[p.replayFrame++];
  return live;
}

bool AttachOverlay(std::string_view program, Presentation& p) {
  p.overlay = std::make_unique<UiOverlay>();
  std::string error;
  if (!p.overlay->Initialize(error)) {
    PrintError(program, error);
    p.overlay.reset();
    return false;
  }
  p.render->renderer().AddOverlay(p.overlay.get());
  return true;
}

// Writes the last frame drawn to --screenshot, if one was asked for and no --screenshot-at
// sequence replaces it; returns the exit code.
int SaveScreenshotIfAsked(std::string_view program, const AppOptions& options, const Presentation& p) {
  if (options.screenshot.empty() || !options.screenshotFrames.empty() || p.render == nullptr) return 0;
  std::string error;
  if (!p.render->SaveScreenshot(options.screenshot, error)) {
    PrintError(program, error);
    return kExitStartFailure;
  }
  return 0;
}

// The --screenshot-at sequence: after a frame is drawn, saves it when its number is listed.
// A picture that cannot be written is reported and makes the run end with kExitStartFailure.
class ScreenshotSequence {
 public:
  ScreenshotSequence(std::string_view program, const AppOptions& options) : program_(program), options_(options) {}

  bool Wanted() const {
    return next_ < options_.screenshotFrames.size() && options_.screenshotFrames[next_] == Time::frameCount;
  }
  void SaveIfWanted(const RenderSystem& render) {
    while (next_ < options_.screenshotFrames.size() && options_.screenshotFrames[next_] < Time::frameCount) ++next_;
    if (!Wanted()) return;
    ++next_;
    std::string error;
    if (!render.SaveScreenshot(ScreenshotPathForFrame(options_.screenshot, Time::frameCount), error)) {
      PrintError(program_, error);
      failed_ = true;
    }
  }
  int ExitCode() const { return failed_ ? kExitStartFailure : 0; }

 private:
  std::string_view program_;
  const AppOptions& options_;
  std::size_t next_ = 0;
  bool failed_ = false;
};

// Windowed mode: an SDL window, real-time frames, pause on focus loss, quit on close. Returns
// false when no window can be opened (the caller plays headless instead); otherwise the exit
// code is in `exitCode`.
bool RunWindowed(std::string_view program, const AppOptions& options, Presentation& p, int& exitCode) {
  WindowSettings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.fullscreen = options.fullscreen;
  std::string error;
  p.render = RenderSystem::CreateWindowed(settings, error);
  if (p.render == nullptr) {
    PrintError(program, error + "; playing headless");
    return false;
  }
  AttachOverlay(program, p);
  Window& window = *p.render->window();
  window.SetEventListener([&p](const SDL_Event& event) { p.mouse.HandleEvent(event); });
  bool paused = false;
  bool relativeMouse = false;
  ScreenshotSequence sequence(program, options);
  auto last = std::chrono::steady_clock::now();
  for (std::int64_t frame = 0; KeepPlaying(); ++frame) {
    if (options.framesGiven && frame >= options.frames) break;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window.Handle(), &windowWidth, &windowHeight);
    p.mouse.SetWindowSize(windowWidth, windowHeight, window.Width(), window.Height());
    if (Input::relativeMouseMode() != relativeMouse) {
      relativeMouse = Input::relativeMouseMode();
      SDL_SetRelativeMouseMode(relativeMouse ? SDL_TRUE : SDL_FALSE);
    }
    const WindowEvents events = window.PumpEvents();
    if (events.closeRequested) break;
    if (events.focusLost && !paused) {
      paused = true;
      p.audio.Pause(true);
      Engine::SendApplicationPause(true);
      Store::Flush();
    }
    if (events.focusGained && paused) {
      paused = false;
      p.audio.Pause(false);
      Engine::SendApplicationPause(false);
      last = std::chrono::steady_clock::now();
    }
    if (paused) {
      SDL_Delay(50);
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    const float delta = std::chrono::duration<float>(now - last).count();
    last = now;
    Engine::Frame(FrameSeconds(p, delta));
    const auto drawStart = std::chrono::steady_clock::now();
    p.render->RenderFrame();
    FrameTimes::RecordDrawing(std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStart).count());
    sequence.SaveIfWanted(*p.render);
  }
  exitCode = SaveScreenshotIfAsked(program, options, p);
  if (exitCode == 0) exitCode = sequence.ExitCode();
  return true;
}

// Frames without a window, each as long as `seconds` says, until `frames` or a quit.
std::int64_t RunFrames(std::int64_t frames, const std::function<float()>& seconds, const std::function<void()>& afterFrame) {
  std::int64_t played = 0;
  while (played < frames && KeepPlaying()) {
    Engine::Frame(seconds());
    ++played;
    if (afterFrame) afterFrame();
  }
  return played;
}

// Headless: fixed 1/60 s frames (a replay's recorded ones while it lasts); with --screenshot the last frame is drawn off-screen and saved.
int RunHeadless(std::string_view program, const AppOptions& options, Presentation& p) {
  if (!options.screenshot.empty()) {
    std::string error;
    p.render = RenderSystem::CreateHeadless(options.width, options.height, error);
    if (p.render == nullptr) {
      PrintError(program, error);
      return kExitStartFailure;
    }
    if (!AttachOverlay(program, p)) return kExitStartFailure;
  } else {
    Screen::width = options.width;
    Screen::height = options.height;
  }
  ScreenshotSequence sequence(program, options);
  RunFrames(options.frames, [&p] { return FrameSeconds(p, kHeadlessFrameSeconds); }, [&] {
    if (p.render == nullptr || !sequence.Wanted()) return;
    p.render->RenderFrame();
    sequence.SaveIfWanted(*p.render);
  });
  std::printf("state hash: %s\n", StateHash::Format(StateHash::Compute()).c_str());
  std::fflush(stdout);
  if (p.render == nullptr) return 0;
  if (!options.screenshotFrames.empty()) return sequence.ExitCode();
  p.render->RenderFrame();
  return SaveScreenshotIfAsked(program, options, p);
}

// Commits the store first: the engine's reset brings every static, the store's included, back to
// its program-start state. The reset then ends every object with OnDisable and OnDestroy.
void Shutdown() {
  Store::Close();
  Engine::Reset();
}

}  // namespace

std::int64_t RunHeadlessFrames(std::int64_t frames, const std::function<void()>& afterFrame) {
  return RunFrames(frames, [] { return kHeadlessFrameSeconds; }, afterFrame);
}

int RunApp(int argc, const char* const* argv, const AppSetup& setup) {
  const std::string& program = setup.programName;
  const AppOptionsResult parsed = ParseAppOptions(argc, argv);
  if (!parsed.Ok()) {
    PrintError(program, parsed.error);
    std::fputs((AppUsage(program) + setup.extraUsage).c_str(), stderr);
    return kExitUsage;
  }
  const AppOptions& options = parsed.options;
  if (options.help) {
    std::fputs((AppUsage(program) + setup.extraUsage).c_str(), stdout);
    return 0;
  }
  // From here on SIGINT and SIGTERM end the run cleanly at the end of a frame (QuitSignals.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const QuitSignals quitSignals;
  const DataDirectoryResult dataDir = ResolveDataDirectory(options.dataDir);
  if (!dataDir.Ok()) {
    PrintError(program, dataDir.error);
    return kExitStartFailure;
  }
  Store::Open(dataDir.path);  // on failure the store has logged why and plays on in memory
  Analytics::SetDataDirectory(dataDir.path);
  // A run without --seed draws its own and says which (Random::seed()), so it can be repeated.
  Random::InitState(options.seed ? *options.seed : Random::EntropySeed());
  InstallMeshSourceLookup();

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
  Presentation presentation;
  if (std::string error = SetUpInput(options, setup, presentation); !error.empty()) {
    PrintError(program, error);
    Shutdown();
    return kExitStartFailure;
  }
  // A headless run plays into SDL's dummy driver (as tests do) rather than whatever sound card
  // the machine may or may not have; SDL_AUDIODRIVER set by the caller still wins.
  if (options.headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  std::string audioError;
  if (!presentation.audio.Open(audioError)) PrintError(program, audioError);
  Engine::AddService<AudioSystem>(presentation.audio);
  if (options.hashEvery > 0) Engine::AddService<StateHashService>(options.hashEvery);
  int exitCode = 0;
  if (options.headless || !RunWindowed(program, options, presentation, exitCode))
    exitCode = RunHeadless(program, options, presentation);
  if (presentation.recorder != nullptr) presentation.recorder->Flush();
  Shutdown();
  return exitCode;
}

}  // namespace platform
