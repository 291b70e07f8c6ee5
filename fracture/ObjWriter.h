#pragma once
// Wavefront OBJ text of a fragment mesh and its material library: submesh 0 (the surface) and
// submesh 1 (the cut face) as two materials, "surface" and "cut_face". Numbers are written in
// their shortest exact form, so reading the file back gives the same floats.

#include <string>

#include "platform/render/Mesh.h"

namespace fracture {

/// The OBJ text of `mesh` as object `name`, referring to the material library `mtlFileName`.
std::string ObjText(const platform::Mesh& mesh, const std::string& name,
                    const std::string& mtlFileName);
/// The material library with the two fragment materials.
std::string MtlText();

}  // namespace fracture
