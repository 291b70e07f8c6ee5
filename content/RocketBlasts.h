#pragma once
// The explosion of the rockets' impact effects and of the bomblets: each effect object already
// shows fire, a flash, smoke and the explosion sound; this adds its ExplosionForce with the floor
// crack and a burst of debris sparks. Bomblets also get continuous collision, so a fast one does
// not pass through a roof between two steps.

#include "content/RocketTemplates.h"

namespace game::content {

/// Metres across of the crack a rocket's blast leaves.
inline constexpr float kRocketCrackSize = 7.0f;

void AddRocketBlasts(const RocketTemplates& templates, platform::GameObject* crack);

}  // namespace game::content
