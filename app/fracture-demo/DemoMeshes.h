#pragma once
// The procedural meshes of the sample scene, closed and facing outward.

#include <memory>
#include <span>

#include "platform/render/Mesh.h"

namespace fracture::demo {

/// A surface of revolution about the y axis: `profile` holds (radius, height) points from the
/// bottom to the top; a radius of 0 at either end closes the surface there. `sides` around.
std::shared_ptr<platform::Mesh> Lathe(std::span<const platform::Vector2> profile, int sides);
/// A statue on its plinth, about 2.4 m tall: stepped base, waisted body, shoulders, a head.
std::shared_ptr<platform::Mesh> Statue();
/// A low-poly ball of `radius`.
std::shared_ptr<platform::Mesh> Ball(float radius);

}  // namespace fracture::demo
