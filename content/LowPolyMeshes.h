#pragma once
// Small procedural meshes the game's content needs beyond the engine's primitives, in the
// engine's winding (clockwise seen from outside), with flat faces.

#include <memory>

#include "platform/render/Mesh.h"

namespace game::content {

/// A sphere around the origin of `segments` faces around and `rings` bands from pole to pole.
std::shared_ptr<platform::Mesh> LowPolySphere(float radius, int segments = 12, int rings = 8);

}  // namespace game::content
