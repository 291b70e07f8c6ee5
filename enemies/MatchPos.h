#pragma once
// Rides along with another object while facing a third: each frame its object takes the world
// position of `PosToMatch`, then turns its forward axis toward `LookAtThis` (world up as the up
// hint). A missing reference ends the frame's step where it is met.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class MatchPos : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> PosToMatch;
  platform::Ref<platform::GameObject> LookAtThis;

  void Update() override {
    if (!PosToMatch) return;
    transform()->SetPosition(PosToMatch->transform()->position());
    if (!LookAtThis) return;
    transform()->LookAt(LookAtThis->transform()->position(), platform::kUp);
  }
  void Visit(platform::Visitor& v) override {
    v.Field("PosToMatch", PosToMatch);
    v.Field("LookAtThis", LookAtThis);
  }
};

}  // namespace game
