#pragma once
// The reward offers of the game scene, built onto the HUD and result panels that the scene
// already has: on each result panel the multiplier bar with its take button, the delayed
// no-thanks button and the coin reward; on each booster button of the game manager its
// draining bar and its rewarded request; and a watch-for-cash button on the HUD.

namespace platform {
class GameObject;
}

namespace game {
class GameManager;
}

namespace game::content {

/// Cash paid for one watched watch-for-cash video: a win's reward, so a video is worth a level.
inline constexpr float kWatchForCashAmount = 125.0f;

/// Adds the offers under `canvas` (the scene's UI root) for the panels and buttons of `manager`.
void BuildRewardOffers(platform::GameObject* canvas, GameManager& manager);

}  // namespace game::content
