#pragma once
// A practice target for the game scene while no level layout brings soldiers: a wooden dummy
// tagged "Enemy" in the street in front of the town's middle, so a level is not won in its first
// frame and can be played (it is lost once the rockets run out, as nothing kills the dummy yet).
// The game adds it on request (`townbuster --practice-target`); the plain game scene has none.

namespace game::content {

void BuildPracticeTarget();

}  // namespace game::content
