/*
 * Formats a point as text with two decimals: (0.5, 0.25) in bin 3 gives (0.50, 0.25) -> 3.
 */
#include "fracture/TriangulationPoint.h"

#include <cstdio>

namespace fracture {

std::string TriangulationPoint::ToString() const {
  char text[96];
  std::snprintf(text, sizeof text, "(%.2f, %.2f) -> %d", static_cast<double>(coords.x),
                static_cast<double>(coords.y), bin);
  return text;
}

}  // namespace fracture
