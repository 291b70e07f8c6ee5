#pragma once

namespace fracture {

/// How a fracture chooses its cuts.
enum class CutPattern : int {
  /// Random planes through the centre of each piece, oldest piece first (the default).
  Planes = 0,
  /// Random planes through or near an impact point: small pieces near it, large ones far away.
  Impact = 1,
  /// Cells around random seed points, each cut out of the mesh by the bisector planes between
  /// its seed and the others, so concave meshes still give closed pieces.
  Voronoi = 2,
};

}  // namespace fracture
