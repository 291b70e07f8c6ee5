#pragma once
// Axis-aligned box as centre and half-size.

#include "platform/math/Math.h"

namespace platform {

struct Bounds {
  Vector3 center{0.0f};
  Vector3 extents{0.0f};  ///< half the size on each axis

  Bounds() = default;
  /// A box of the given full size around `center`.
  Bounds(const Vector3& centerIn, const Vector3& size) : center(centerIn), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& lo, const Vector3& hi) {
    center = (hi + lo) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  /// Grows the box to hold `point`.
  void Encapsulate(const Vector3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }
  bool Contains(const Vector3& point) const {
    const Vector3 lo = min(), hi = max();
    return point.x >= lo.x && point.y >= lo.y && point.z >= lo.z && point.x <= hi.x &&
           point.y <= hi.y && point.z <= hi.z;
  }
  bool Intersects(const Bounds& other) const {
    const Vector3 d = glm::abs(center - other.center);
    const Vector3 e = extents + other.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
};

}  // namespace platform
