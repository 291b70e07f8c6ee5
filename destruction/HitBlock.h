#pragma once
// The removal of a building piece: once its rigid body is dynamic (checked each physics step) it
// starts a 6 s countdown, and every contact that begins with the floor (tag "Floor") starts a
// 1.2 s one. The first countdown to end moves the piece to the vanishing layer, where it meets
// only the floor, and destroys it 1 s later. Needs a rigid body on its object; without one the
// piece never starts its 6 s countdown.

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace game {

class HitBlock : public platform::Behaviour {
 public:
  static constexpr int kVanishingLayer = 7;
  static constexpr float kFallSeconds = 6.0f;
  static constexpr float kFloorSeconds = 1.2f;
  static constexpr float kVanishSeconds = 1.0f;

  int StartedOnce = 0;  ///< 1 once the fall countdown has started

  void FixedUpdate() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void Visit(platform::Visitor& v) override;

  /// Waits `delay` seconds of game time, moves the piece to the vanishing layer and destroys it
  /// 1 s later.
  platform::Sequence DelayShrink(float delay);
};

}  // namespace game
