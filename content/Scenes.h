#pragma once
// The scenes of the game by build index: 0 the boot scene, 1 the game scene (every level is one
// load of it). RegisterScenes makes both known to the scene manager; the builders are public so
// tests can build a scene without loading it.

namespace game::content {

inline constexpr int kBootSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

void RegisterScenes();

/// The boot scene: one object carrying Boot.
void BuildBootScene();
/// The game scene: the level controller with its HUD, panels, banners, offers and effects.
void BuildGameScene();

}  // namespace game::content
