#pragma once
// Dresses a rocket in the equipped skin as it is made: the skin's colour on its smoke trail and on
// the fire of its impact effects. It sits on the rocket's root, whose enable runs before its
// children's, so the trail starts in the skin's colour. The skin's rocket model is shown by the
// UnlockedStuff of the rocket's "RocketSkins" child.

#include "platform/core/Component.h"

namespace game::content {

class RocketSkinTint : public platform::Behaviour {
 public:
  void OnEnable() override;
};

}  // namespace game::content
