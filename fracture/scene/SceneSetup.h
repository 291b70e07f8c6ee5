#pragma once
// Small steps the fracture and slice components share: checking that their object carries what
// a fracture needs, the fragment root, the parent-scale warning and the key of a key trigger.

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/input/Key.h"

namespace fracture::scene_setup {

/// Why `object` cannot be fractured (no mesh holder or mesh is *not* an error here: the
/// components stop quietly then), or empty. Checks the renderer, collider and rigid body, and
/// that the mesh is a triangle mesh.
std::string MissingParts(const platform::GameObject& object);

/// Whether the object has a mesh to fracture.
bool HasSharedMesh(const platform::GameObject& object);

/// A new object named `name` with `object`'s parent, world position and rotation, and local
/// scale (1, 1, 1): the parent of the fragments.
platform::GameObject* CreateFragmentRoot(const platform::GameObject& object, std::string_view name);

/// Logs the uniform-scale warning when `object`'s parent has a non-uniform local scale.
void WarnIfParentScaledUnevenly(const platform::GameObject& object);
inline constexpr const char* kUniformScaleWarning =
    "Warning: Parent transform of fractured object must be uniformly scaled in all axes or "
    "fragments will not render correctly.";

/// The triggerKey value of `key` (0 means no key, so keys count from 1).
constexpr int TriggerKeyCode(platform::Key key) { return static_cast<int>(key) + 1; }
/// Whether the key of `triggerKey` was pressed in this frame; false for 0 or an unknown code.
bool TriggerKeyPressed(int triggerKey);

}  // namespace fracture::scene_setup
