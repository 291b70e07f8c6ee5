#pragma once
// The physics layers of the game scene beyond the default one: the ground on a layer of its own,
// and the vanishing layer of building pieces in their last second (they meet only the ground, so
// pieces on their way out stop shoving the others).

namespace game::content {

inline constexpr int kVanishingLayer = 7;  ///< the pieces' last second (HitBlock moves them here)
inline constexpr int kFloorLayer = 9;

/// Puts the ground ("Floor") on its layer, lets the aim ray see it there and sets the collision
/// matrix: the vanishing layer collides with the floor layer only.
void ConfigurePhysicsLayers();

}  // namespace game::content
