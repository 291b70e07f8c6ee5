/*
 * Solves the segment-plane crossing as a parameter along the segment and rejects values beyond its
 * ends.
 */
#include "fracture/MathUtils.h"

#include <cmath>

namespace fracture::MathUtils {

bool LinePlaneIntersection(const platform::Vector3& a, const platform::Vector3& b,
                           const platform::Vector3& n, const platform::Vector3& p0,
                           platform::Vector3& x, float& s) {
  x = platform::Vector3(0.0f);
  s = 0.0f;
  const platform::Vector3 ab = b - a;
  if (glm::dot(ab, ab) < kCoincidenceTolerance || glm::dot(n, n) < kCoincidenceTolerance) {
    return false;
  }
  s = glm::dot(n, p0 - a) / glm::dot(n, ab);
  // A segment lying in the plane gives 0 / 0; NaN makes both comparisons false, hence the third
  // test.
  if (s < 0.0f || s > 1.0f || std::isnan(s)) {
    return false;
  }
  x = a + ab * s;
  return true;
}

}  // namespace fracture::MathUtils
