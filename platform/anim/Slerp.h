#pragma once
// Quaternion slerp along the shorter arc, for clip sampling and transition blending: the same
// result as glm::slerp with one sine fewer (the angle's own sine comes from its cosine), which
// is most of the animation step's arithmetic.

#include <cmath>

#include "platform/math/Math.h"

namespace platform::anim_detail {

inline Quaternion Slerp(const Quaternion& a, Quaternion b, float t) {
  float cosine = glm::dot(a, b);
  if (cosine < 0.0f) {
    b = -b;
    cosine = -cosine;
  }
  // Nearly parallel: the arc is a straight line to float precision (and sin(angle) -> 0).
  if (cosine > 1.0f - 1e-6f) return glm::normalize(Quaternion(glm::mix(a.w, b.w, t), glm::mix(a.x, b.x, t),
                                                              glm::mix(a.y, b.y, t), glm::mix(a.z, b.z, t)));
  const float angle = std::acos(cosine);
  const float inverseSine = 1.0f / std::sqrt(1.0f - cosine * cosine);
  const float wa = std::sin((1.0f - t) * angle) * inverseSine;
  const float wb = std::sin(t * angle) * inverseSine;
  return Quaternion(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z);
}

}  // namespace platform::anim_detail
