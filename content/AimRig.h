#pragma once
// The launcher position of the game scene: the aim rig (the camera's animated parent, with the
// launcher model's holder and its aim and return clips), the camera with its drag limits, the aim
// marker with the split rockets' targets "PointR" and "PointL", fire control, and the
// "AimingPanel" crosshair on the canvas. The controllers are public so tests can play the same
// clips.

#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"

namespace game::content {

/// Where the rig stands: 40 units above the town's ground (height 117), behind the town, so a
/// rocket comes down through the cluster height 140 on its way to the ground.
inline constexpr float kGroundHeight = 117.0f;
inline constexpr float kLauncherHeight = kGroundHeight + 40.0f;

/// Aim rig: "Idle" (a slow bob), "Aim" (0.25 s, HideChopper at its end), "Return" (0.3 s,
/// ShowChopper and ReAetachChopper at its start) on the bool "Aiming".
platform::AnimatorControllerRef AimRigController();
/// Aiming panel: "Hidden" and "Shown" on the bool "Aiming", the crosshair fading between them.
platform::AnimatorControllerRef AimingPanelController();

/// Builds the launcher position: the rig (with "Main Camera" under it) at the launcher height,
/// fire control firing `rocketTemplate`, and the crosshair as the first (lowest) child of
/// `canvas`.
void BuildAimRig(platform::GameObject* canvas, platform::GameObject* rocketTemplate);

}  // namespace game::content
