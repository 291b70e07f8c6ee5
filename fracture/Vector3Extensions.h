#pragma once
// The plane-side test of the slicer.

#include "platform/math/Math.h"

namespace fracture::Vector3Extensions {

/// Does p lie on the side of the plane (normal n, any length, through o) that n points to, or on
/// the plane itself?
inline bool IsAbovePlane(const platform::Vector3& p, const platform::Vector3& n,
                         const platform::Vector3& o) {
  return glm::dot(n, p - o) >= 0.0f;
}

}  // namespace fracture::Vector3Extensions
