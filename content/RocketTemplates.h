#pragma once
// The projectiles of the game scene, built as templates outside the scene: the player's rocket,
// the split rocket it launches, and the cluster of bomblets either may drop. Each carries its
// impact effects as inactive children (a burst of fire, a flash, smoke and the explosion sound;
// the blast itself joins them with the destruction work).

#include "platform/core/GameObject.h"

namespace game::content {

/// Projectiles fly on their own physics layer, which the aim ray does not see.
inline constexpr int kProjectileLayer = 8;

struct RocketTemplates {
  platform::GameObject* rocket = nullptr;
  platform::GameObject* splitRocket = nullptr;
  platform::GameObject* cluster = nullptr;
};

/// Builds the three templates (destroyed with the scene that was active when they were made).
RocketTemplates BuildRocketTemplates();

}  // namespace game::content
