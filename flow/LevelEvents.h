#pragma once
// A report of each step of a level (its start with the level label, the player's start, the
// outcome, the scene reload) for whoever runs the game to show or record: the headless app
// prints them one per line. Nothing in the game reads them back.

#include <functional>
#include <string_view>

#include "platform/core/StaticsRegistry.h"

namespace game {

enum class LevelEventKind { LevelStart, Start, Win, Loss, SceneReload };

class LevelEvents {
 public:
  /// Called on the main thread with the kind and its detail: the level label for LevelStart,
  /// the progression string for Start, Win and Loss, the build index for SceneReload.
  using Listener = std::function<void(LevelEventKind kind, std::string_view detail)>;

  static void SetListener(Listener listener) { listener_ = std::move(listener); }
  static void Report(LevelEventKind kind, std::string_view detail) {
    if (listener_) listener_(kind, detail);
  }
  /// "level start", "start", "win", "loss", "scene reload".
  static const char* Name(LevelEventKind kind);

  static void ResetStatics() { listener_ = nullptr; }

 private:
  static inline Listener listener_;
};

inline const bool kLevelEventsStatics = platform::RegisterStatics("LevelEvents", &LevelEvents::ResetStatics);

}  // namespace game
