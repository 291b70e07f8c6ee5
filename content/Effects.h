#pragma once
// Effect templates the destruction content shares: the coin that pops up where a kill pays, the
// floor crack a blast leaves, and the blast itself added to an effect object that already shows
// fire, flash and smoke (debris sparks and the explosion force with its crack).

#include <cstdint>

#include "platform/core/GameObject.h"

namespace game::content {

/// A gold coin that pops up, spins and is gone after a second, with the coin sound.
platform::GameObject* BuildCoinTemplate();
/// A dark crack on the ground that fades out after a while.
platform::GameObject* BuildFloorCrackTemplate(float size);
/// Makes `effect` a blast: an ExplosionForce (`isTNT` with `radius` for a barrel, else sized by
/// the skin) leaving `crack`, and a burst of debris sparks scaled by `scale`. An effect that
/// already carries a blast is left as it is.
void AddBlast(platform::GameObject* effect, platform::GameObject* crack, float scale, bool isTNT = false,
              float radius = 15.0f);
/// Fire, flash, smoke and the explosion sound on a new inactive child of `parent` (a barrel's
/// blast); the blast itself is added with AddBlast.
platform::GameObject* BuildBlastLook(platform::GameObject* parent, const char* name, float scale, std::uint32_t seed);

}  // namespace game::content
