#pragma once
// The tank: a low-poly hull, turret and gun with a muzzle, one box collider on the tank object
// (so a blast finds it once), the tank rocket it fires (a small rocket with a smoke trail that is
// gone after a few seconds), the blackened wreck that replaces it and the coin effect.

#include "platform/core/GameObject.h"

namespace game::content {

/// The tank template; `coin` is the coin effect template.
platform::GameObject* BuildTankTemplate(platform::GameObject* coin);

}  // namespace game::content
