#pragma once
// A report of every rocket fired and every impact, for whoever runs the game to show or record
// (the headless app prints one line each), so a run can be followed from its output. Nothing in
// the game reads them back.

#include <functional>
#include <string_view>

#include "platform/core/StaticsRegistry.h"

namespace game {

enum class ShotEventKind { RocketFired, Impact };

class ShotEvents {
 public:
  /// Called on the main thread. RocketFired: the rockets left after the launch, e.g. "13 left".
  /// Impact: the tag that was hit and what hit it, e.g. "Floor (rocket)", "Building (split
  /// rocket)", "Floor (bomblet)"; "none (arrived)" for a rocket that reached its target point
  /// and touched nothing.
  using Listener = std::function<void(ShotEventKind kind, std::string_view detail)>;

  static void SetListener(Listener listener) { listener_ = std::move(listener); }
  static bool HasListener() { return static_cast<bool>(listener_); }
  static void Report(ShotEventKind kind, std::string_view detail) {
    if (listener_) listener_(kind, detail);
  }
  /// "rocket fired", "impact".
  static const char* Name(ShotEventKind kind) { return kind == ShotEventKind::RocketFired ? "rocket fired" : "impact"; }

  static void ResetStatics() { listener_ = nullptr; }

 private:
  static inline Listener listener_;
};

inline const bool kShotEventsStatics = platform::RegisterStatics("ShotEvents", &ShotEvents::ResetStatics);

}  // namespace game
