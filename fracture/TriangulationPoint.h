#pragma once
// One point of a triangulation in the 2D frame of its plane.

#include <string>

#include "fracture/IBinSortable.h"
#include "platform/math/Math.h"

namespace fracture {

class TriangulationPoint {
 public:
  /// Coordinates in the projection frame; replaced by the normalised coordinates (unit square)
  /// during triangulation.
  platform::Vector2 coords{0.0f};
  /// Bin assigned by the bin sort; 0 until then (the super-triangle corners keep 0).
  int bin = 0;
  /// Position in the input list, or N, N+1, N+2 for the super-triangle corners.
  int index = 0;

  TriangulationPoint() = default;
  TriangulationPoint(int pointIndex, const platform::Vector2& pointCoords)
      : coords(pointCoords), index(pointIndex) {}

  /// "{coords} -> {bin}".
  std::string ToString() const;
};

static_assert(IBinSortable<TriangulationPoint>);

}  // namespace fracture
