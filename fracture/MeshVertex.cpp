#include "fracture/MeshVertex.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace fracture {
namespace {

std::int32_t FloatHash(float f) {
  if (f == 0.0f) return 0;  // +0 and -0 are equal, so they must hash alike
  if (std::isnan(f)) f = INFINITY;
  return std::bit_cast<std::int32_t>(f);
}

std::string VectorText(const float* components, int count) {
  std::string text = "(";
  char buffer[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(buffer, sizeof buffer, "%s%g", i == 0 ? "" : ", ", components[i]);
    text += buffer;
  }
  return text + ")";
}

}  // namespace

std::int32_t MeshVertex::GetHashCode() const {
  // Signed shifts: the right shift is arithmetic, the left one wraps (both defined in C++20).
  return FloatHash(position.x) ^ (FloatHash(position.y) << 2) ^ (FloatHash(position.z) >> 2);
}

std::string MeshVertex::ToString() const {
  return "Position = " + VectorText(&position.x, 3) + ", Normal = " + VectorText(&normal.x, 3) +
         ", UV = " + VectorText(&uv.x, 2);
}

}  // namespace fracture
