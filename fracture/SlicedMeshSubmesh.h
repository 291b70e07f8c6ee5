#pragma once

namespace fracture {

/// The two submeshes of every fragment mesh; the value is the submesh index.
enum class SlicedMeshSubmesh : int {
  Default = 0,  ///< the surface taken over from the source mesh, split triangles included
  CutFace = 1,  ///< the caps that close the cuts
};

}  // namespace fracture
