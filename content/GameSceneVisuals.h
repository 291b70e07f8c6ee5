#pragma once
// What the player sees of the game scene: the sun, sky and fog, the ground with its collider, and
// the HUD's layout and look. Called at the end of the game scene builder; finds the builder's objects by name and adds only looks and colliders.

namespace game::content {

void AddGameSceneVisuals();

}  // namespace game::content
