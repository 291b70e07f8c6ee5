#pragma once
// Reads a mesh file of any format the importer knows (OBJ, PLY, STL, OFF, glTF, ...) into one
// engine mesh: every mesh of the file, placed by its node transforms, joined into submesh 0.
// Missing normals are generated (smooth); missing texture coordinates are zero. Coordinates and
// winding are kept as the file has them.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/render/Mesh.h"

namespace fracture::tool {

/// Outside data that cannot be used; the message names the file.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Throws InputError when the file cannot be read, holds no triangles, holds a position that is
/// not finite, declares more elements than its size can hold (PLY, OFF, binary STL) or sizes its
/// data does not hold (glTF, GLB: see GltfCounts.h), or its import
/// would take more than `maxMemoryBytes` (checked where the tool's allocation limit is linked in,
/// see AllocationLimit.h).
platform::Mesh LoadMesh(const std::string& path,
                        std::uint64_t maxMemoryBytes = std::uint64_t{2} << 30);

}  // namespace fracture::tool
