#pragma once
// A report of what blasts destroy (a building collapsed, a soldier killed, a barrel lit, a tank
// destroyed) for whoever runs the game to show or record: the headless app prints one line each.
// Nothing in the game reads them back.

#include <cstdio>
#include <functional>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/StaticsRegistry.h"

namespace game {

enum class DestructionEventKind { BuildingCollapsed, SoldierKilled, BarrelLit, TankDestroyed };

class DestructionEvents {
 public:
  /// Called on the main thread with the kind and the object it is about: its name and where it
  /// stands on the ground, e.g. "Soldier at (-24, 42)".
  using Listener = std::function<void(DestructionEventKind kind, std::string_view detail)>;

  static void SetListener(Listener listener) { listener_ = std::move(listener); }
  static void Report(DestructionEventKind kind, const platform::GameObject& object) {
    if (!listener_) return;
    const platform::Vector3 at = object.transform()->position();
    char where[64];
    std::snprintf(where, sizeof where, " at (%.0f, %.0f)", at.x, at.z);
    listener_(kind, object.name() + where);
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
