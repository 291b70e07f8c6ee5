#pragma once
// The 3D look of a rocket skin, built from the skin table (economy/RocketSkins.h) out of simple
// shapes: the launcher on the player's rig and the rocket in flight. Both are plain object
// hierarchies with mesh renderers and no behaviour.

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {
struct RocketSkinLook;
class UnlockedStuff;
}

namespace game::content {

/// The launcher of `look`, in the rig's frame: tube(s) pointing forward and up from a shoulder
/// block, with the skin's warhead showing at the muzzle.
platform::GameObject* BuildLauncherModel(const RocketSkinLook& look, platform::Transform* parent);
/// The rocket of `look`, nose along +z from the origin at its middle.
platform::GameObject* BuildRocketModel(const RocketSkinLook& look, platform::Transform* parent);
/// Every skin's rocket under `parent` (a rocket template), with the display that shows the
/// equipped one when a copy starts. Returns the display.
UnlockedStuff* BuildRocketSkins(platform::Transform* parent);

}  // namespace game::content
