#pragma once
// Small procedural meshes the game's content needs beyond the engine's primitives, in the
// engine's winding (clockwise seen from outside), with flat faces.

#include <limits>
#include <memory>

#include "platform/render/Mesh.h"

namespace game::content {

/// A sphere around the origin of `segments` faces around and `rings` bands from pole to pole.
/// Triangles lying wholly below `hiddenBelow` (local height) are left out: for a shape set into
/// the ground, what nobody can see costs nothing to draw.
std::shared_ptr<platform::Mesh> LowPolySphere(float radius, int segments = 12, int rings = 8,
                                              float hiddenBelow = -std::numeric_limits<float>::infinity());

}  // namespace game::content
