#pragma once
// Collider geometry as plain data, and the Bullet shape built from it.

#include <memory>
#include <span>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Math.h"

class btCollisionShape;

namespace platform {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, ConvexHull };

/// Geometry in the collider object's own space, before the object's scale.
struct ShapeDef {
  ShapeKind kind = ShapeKind::Box;
  Vector3 center{0.0f};       ///< offset of the shape from the object's origin
  Vector3 size{1.0f};         ///< box: full size on each axis
  float radius = 0.5f;        ///< sphere and capsule
  float height = 2.0f;        ///< capsule: full height, caps included
  int direction = 1;          ///< capsule axis: 0 x, 1 y, 2 z
  std::vector<Vector3> points;  ///< convex hull: the points to wrap (a mesh's vertices)
  Vector3 scale{1.0f};        ///< the object's scale in the world (lossy scale)
};

/// The shape's bounds in the collider object's space, scaled.
Bounds LocalBounds(const ShapeDef& def);

/// The scaled offset of the shape from the object's origin.
inline Vector3 ScaledCenter(const ShapeDef& def) { return def.center * def.scale; }

/// Builds the Bullet shape, centred on its own origin (the offset is the caller's), scaled.
/// Degenerate input (no hull points, zero or negative sizes) gives a tiny sphere instead of a
/// broken shape, so a bad mesh never takes the world down.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDef& def);

}  // namespace platform
