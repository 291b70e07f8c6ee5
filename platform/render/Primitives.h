#pragma once
// Small procedural meshes for placeholder content and tests, in the engine's winding (a face is
// seen from the side its clockwise-from-outside normal points to). Each face has its own
// vertices, so normals are flat and UVs span every face.

#include <memory>

#include "platform/render/Mesh.h"

namespace platform::primitives {

/// A box of the given full size centred on the origin; one submesh.
std::shared_ptr<Mesh> Box(const Vector3& size = Vector3(1.0f));
/// A horizontal square of `size` metres facing +y, centred on the origin.
std::shared_ptr<Mesh> Plane(float size = 10.0f);
/// A cylinder along y from 0 to `height` with `sides` faces around (at least 3).
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int sides = 8);
/// A square pyramid on the xz plane with its tip at `height` (roofs, markers).
std::shared_ptr<Mesh> Pyramid(const Vector3& size = Vector3(1.0f));

}  // namespace platform::primitives
