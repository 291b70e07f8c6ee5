#pragma once
// A report of what blasts destroy (a building collapsed, a soldier killed, a barrel lit, a tank
// destroyed) for whoever runs the game to show or record: the headless app prints one line each.
// Nothing in the game reads them back.

#include <functional>
#include <string_view>

#include "platform/core/StaticsRegistry.h"

namespace game {

enum class DestructionEventKind { BuildingCollapsed, SoldierKilled, BarrelLit, TankDestroyed };

class DestructionEvents {
 public:
  /// Called on the main thread with the kind and the name of the object it is about.
  using Listener = std::function<void(DestructionEventKind kind, std::string_view detail)>;

  static void SetListener(Listener listener) { listener_ = std::move(listener); }
  static void Report(DestructionEventKind kind, std::string_view detail) {
    if (listener_) listener_(kind, detail);
  }
  /// "building collapsed", "soldier killed", "barrel lit", "tank destroyed".
  static const char* Name(DestructionEventKind kind) {
    switch (kind) {
      case DestructionEventKind::BuildingCollapsed: return "building collapsed";
      case DestructionEventKind::SoldierKilled: return "soldier killed";
      case DestructionEventKind::BarrelLit: return "barrel lit";
      case DestructionEventKind::TankDestroyed: return "tank destroyed";
    }
    return "destruction";
  }

  static void ResetStatics() { listener_ = nullptr; }

 private:
  static inline Listener listener_;
};

inline const bool kDestructionEventsStatics =
    platform::RegisterStatics("DestructionEvents", &DestructionEvents::ResetStatics);

}  // namespace game
