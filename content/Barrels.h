#pragma once
// The red explosive barrel: tag "TNT", a kinematic rigid body until it is lit, and its own blast
// (smaller than a rocket's) as an inactive child.

#include "platform/core/GameObject.h"

namespace game::content {

/// Blast radius of a barrel: it reaches barrels a few metres away, so close ones chain.
inline constexpr float kBarrelBlastRadius = 7.0f;

/// The barrel template; `crack` is the floor crack its blast leaves.
platform::GameObject* BuildBarrelTemplate(platform::GameObject* crack);

}  // namespace game::content
