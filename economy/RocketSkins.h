#pragma once
// The rocket skins of the shop and what each looks like: the launcher on the player's rig, the
// rocket in flight and its trail, and the blast it sets off. Skin numbers start at 1 (the starting
// skin); the equipped one is the persisted "SkinCurrent". Shop buttons, the launcher display and
// the weapons all read this one table, so a skin bought in the shop changes the launcher, the
// rocket and the blast alike.
//
// Lookups by a stored skin number never read past the table: a number outside 1..count (a
// hand-edited or older store) gives skin 1.

#include <array>
#include <string_view>

#include "platform/math/Math.h"

namespace game {

enum class LauncherShape {
  Tube,      ///< one tube on a shoulder block
  TwinTube,  ///< two thinner tubes side by side
  Heavy,     ///< one wide tube with a box magazine under it
};

struct RocketSkinLook {
  std::string_view name;  ///< shown on the shop card
  int price = 0;          ///< cash; unused for a skin unlocked by video
  bool freeByVideo = false;

  LauncherShape launcher = LauncherShape::Tube;
  platform::Vector4 launcherBody{0.25f, 0.3f, 0.25f, 1.0f};
  platform::Vector4 launcherTube{0.2f, 0.22f, 0.2f, 1.0f};
  platform::Vector4 launcherTrim{0.8f, 0.2f, 0.15f, 1.0f};  ///< muzzle ring and stripe
  float tubeRadius = 0.14f;  ///< metres
  float tubeLength = 1.6f;   ///< metres

  platform::Vector4 rocketBody{0.95f, 0.95f, 0.92f, 1.0f};
  platform::Vector4 rocketNose{0.88f, 0.22f, 0.16f, 1.0f};
  platform::Vector4 rocketFins{0.88f, 0.22f, 0.16f, 1.0f};
  platform::Vector4 trailColor{0.8f, 0.8f, 0.8f, 0.8f};  ///< smoke trail start colour
  float rocketRadius = 0.12f;  ///< metres
  float rocketLength = 1.0f;   ///< metres, body without the nose
  float noseLength = 0.3f;
  int finCount = 4;

  int effectIndex = 0;  ///< the rocket's impact effect this skin sets off (the rocket's own table)
  platform::Vector4 blastColor{1.0f, 0.6f, 0.15f, 1.0f};  ///< fireball tint
  platform::Vector4 blastSmoke{0.3f, 0.3f, 0.3f, 0.0f};   ///< colour the fireball fades to
};

inline constexpr int kRocketSkinCount = 9;

/// Skins 1 to kRocketSkinCount, element 0 is skin 1.
const std::array<RocketSkinLook, kRocketSkinCount>& RocketSkins();

/// The look of skin `skinNumber`; a number outside 1..kRocketSkinCount gives skin 1.
const RocketSkinLook& RocketSkin(int skinNumber);

/// The persisted "SkinCurrent" when it is a skin in 1..skinCount, otherwise 1.
int EquippedSkinNumber(int skinCount = kRocketSkinCount);

/// The look of the equipped skin.
inline const RocketSkinLook& EquippedRocketSkin() { return RocketSkin(EquippedSkinNumber()); }

}  // namespace game
