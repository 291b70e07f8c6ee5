#pragma once
// What the player sees of the game scene: camera and sun, sky and fog, the ground, placeholder
// buildings, the launcher rig, and the HUD's layout and look. Called at the end of the game
// scene builder; finds the builder's objects by name and adds only visual components.

namespace game::content {

void AddGameSceneVisuals();

}  // namespace game::content
