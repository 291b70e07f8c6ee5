#pragma once
// Reads a mesh file of any format the importer knows (OBJ, PLY, STL, OFF, glTF, ...) into one
// engine mesh: every mesh of the file, placed by its node transforms, joined into submesh 0.
// Missing normals are generated (smooth); missing texture coordinates are zero. Coordinates and
// winding are kept as the file has them.

#include <stdexcept>
#include <string>

#include "platform/render/Mesh.h"

namespace fracture::tool {

/// Outside data that cannot be used; the message names the file.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Throws InputError when the file cannot be read, holds no triangles or holds a position that is
/// not finite.
platform::Mesh LoadMesh(const std::string& path);

}  // namespace fracture::tool
