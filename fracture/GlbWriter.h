#pragma once
// Binary glTF 2.0 (.glb) of a fragment mesh: one node, one mesh with a primitive per non-empty
// submesh (surface, cut face), two materials, one interleaved vertex view (position, normal,
// first texture coordinate; 32-byte stride) and one view of 32-bit indices. Accessors carry their
// min and max; chunks are padded to 4 bytes. Texture coordinates are written with the origin at
// the top left, as glTF has it (v becomes 1 - v), and normals are written at unit length.

#include <string>

#include "platform/render/Mesh.h"

namespace fracture {

/// The bytes of the .glb file of `mesh`, with `name` as node and mesh name.
std::string GlbBytes(const platform::Mesh& mesh, const std::string& name);

}  // namespace fracture
