#pragma once
// Keeps its object turned toward a named scene object (by default the main camera): found once
// when it starts, faced every frame with world up as the up hint. KillOff deactivates the
// object (for animation events and UI hooks).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class LookAtCamera : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> SeeThis;  ///< what the object faces; found at start
  std::string WhatToLookAt = "Main Camera";

  void Start() override;
  void Update() override;
  void KillOff();
  void Visit(platform::Visitor& v) override;
};

}  // namespace game
