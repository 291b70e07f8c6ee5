#pragma once
// The main loop of an executable built on the engine. RunApp parses the command line, opens the
// data directory (the persisted store and the analytics log), seeds the shared random generator
// (with --seed, or else with a seed drawn from the system), lets the game prepare (scenes,
// configuration), loads the scene of build index 0 and plays frames; at quit it flushes the store
// and ends every object (OnDisable, OnDestroy).
//
// Quit: the window's close, Engine::RequestQuit, SIGINT or SIGTERM (see QuitSignals.h), each at
// the end of the current frame, and the end of --frames.
//
// Headless (--headless): no window and no renderer; each frame advances a fixed simulated 1/60 s,
// so a run with the same options and seed plays the same every time.
//
// Exit codes: 0 after the last frame (or a quit request), kExitUsage (2) for a bad command line,
// kExitStartFailure (1) when the data directory or the game's preparation fails.

#include <functional>
#include <string>
#include <string_view>

#include "platform/app/AppOptions.h"

namespace platform {

inline constexpr int kExitStartFailure = 1;
inline constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;

struct AppSetup {
  std::string programName = "townbuster";
  /// Registers scenes, loads configuration and so on, after the data directory is open and the
  /// random generator seeded (Random::seed() tells with what), before the first scene loads.
  /// Returns an error text (empty on success) that stops the start.
  std::function<std::string(const AppOptions& options, const std::string& dataDir)> prepare;
  /// Lines of the program's own options, added to the usage text.
  std::string extraUsage;
};

/// Runs the program; returns its exit code.
int RunApp(int argc, const char* const* argv, const AppSetup& setup);

/// The headless loop alone: plays `frames` frames of kHeadlessFrameSeconds from the current
/// engine state, stopping early on Engine::RequestQuit or a quit signal, calling `afterFrame`
/// (when given) after each. Returns the frames played.
std::int64_t RunHeadlessFrames(std::int64_t frames, const std::function<void()>& afterFrame = {});

}  // namespace platform
