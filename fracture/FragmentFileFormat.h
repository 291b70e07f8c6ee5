#pragma once

namespace fracture {

/// The file format fragment meshes are saved in.
enum class FragmentFileFormat : int {
  /// Wavefront OBJ, one file per fragment, with a material library beside them.
  Obj = 0,
  /// Binary glTF 2.0 (.glb), one self-contained file per fragment.
  Glb = 1,
};

}  // namespace fracture
