#pragma once
// The enemy soldier: a low-poly segmented character whose eleven bones carry the ragdoll's default
// names, each with its piece of the body, a collider and a rigid body, joined by character joints
// with the limits of a human body; a rifle of four parts in the right hand; an idle animation; the
// fade materials and clips that take the body, helmet and rifle to transparent; the coin effect.

#include "platform/core/GameObject.h"

namespace game::content {

/// The soldier template (built once per scene; `coin` is the coin effect template it pays with).
platform::GameObject* BuildSoldierTemplate(platform::GameObject* coin);

}  // namespace game::content
