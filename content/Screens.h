#pragma once
// The screens around a level, built into the game scene's canvas: the HUD's stage row, medal and
// settings control; the result panels' parts; the settings, upgrade and rocket skin panels; the
// launcher's skin models. Content values (prices, steps, maxima, skins) are chosen here and in
// economy/RocketSkins.cpp, each with its reason.

namespace platform {
class GameObject;
}

namespace game {
class GameManager;
}

namespace game::content {

/// The upgrade panel at the bottom of the start screen, three buttons; returns the panel.
platform::GameObject* BuildUpgradePanel(platform::GameObject* hud, GameManager& manager);
/// The control that opens the rocket skin shop, on the start screen; returns it.
platform::GameObject* BuildShopButton(platform::GameObject* hud);
/// Everything else, once the level controller's HUD, panels and the scene visuals exist.
void BuildScreens(platform::GameObject* canvas, GameManager& manager);

// Parts of BuildScreens, one file each.
void BuildStageRow(platform::GameObject* hud);
void BuildSettingsPanel(platform::GameObject* canvas);
void BuildResultPanels(platform::GameObject* canvas, GameManager& manager);
void BuildShopPanel(platform::GameObject* canvas, GameManager& manager);
void BuildLauncherSkins();
/// Dresses the rocket templates in the skins: every skin's model (the equipped one shows in each
/// copy) and the skin's colours on the trail and the blast's fire.
void AddRocketSkins(platform::GameObject* rocket, platform::GameObject* splitRocket);

}  // namespace game::content
