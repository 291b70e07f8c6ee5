#pragma once
// The triangles a nav mesh is baked from: every static collider (no Rigidbody on it or above it),
// not a trigger, active and enabled, below the given roots. Boxes give their exact oriented box;
// spheres, capsules and convex hulls give the oriented box around their shape, which keeps
// agents clear of them without needing their exact outline.
//
// Recast sees triangles as surfaces, so the ground inside a closed box would stay walkable (an
// island nobody can reach). Every box therefore also gives a solid volume: its footprint and
// height range, in which floors are not walkable (its own top stays walkable).

#include <span>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

class GameObject;

/// A solid: floors inside the convex footprint (x and z of `footprint`, in order around it)
/// between `minY` and `maxY` are not walkable.
struct NavVolume {
  std::vector<Vector3> footprint;
  float minY = 0.0f;
  float maxY = 0.0f;
};

struct NavGeometry {
  std::vector<Vector3> vertices;
  std::vector<int> indices;  ///< three per triangle, facing outward
  std::vector<NavVolume> volumes;

  void Clear() {
    vertices.clear();
    indices.clear();
    volumes.clear();
  }
  /// Adds the static colliders of each root's subtree.
  void AddStaticColliders(std::span<GameObject* const> roots);
  /// Adds an oriented box: `toWorld` maps the box's local space, where it spans
  /// center +- size / 2, to the world.
  void AddBox(const Matrix4x4& toWorld, const Vector3& center, const Vector3& size);
};

}  // namespace platform
