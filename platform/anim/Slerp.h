#pragma once
// Quaternion slerp along the shorter arc, for clip sampling and transition blending: the same
// result as glm::slerp to float precision, cheaper, since slerps are most of the animation
// step's arithmetic. The angle comes from a polynomial arc cosine (Abramowitz and Stegun 4.4.46,
// error below 2e-8 rad on [0, 1], which is all the shorter arc needs), and the angle's own sine
// from its cosine.

#include <cmath>

#include "platform/math/Math.h"

namespace platform::anim_detail {

/// Arc cosine of x in [0, 1].
inline float AcosUnit(float x) {
  const float p = 1.5707963050f +
                  x * (-0.2145988016f +
                       x * (0.0889789874f +
                            x * (-0.0501743046f +
                                 x * (0.0308918810f + x * (-0.0170881256f + x * (0.0066700901f + x * -0.0012624911f))))));
  return std::sqrt(1.0f - x) * p;
}

inline Quaternion Slerp(const Quaternion& a, Quaternion b, float t) {
  float cosine = glm::dot(a, b);
  if (cosine < 0.0f) {
    b = -b;
    cosine = -cosine;
  }
  // Nearly parallel: the arc is a straight line to float precision (and sin(angle) -> 0).
  if (cosine > 1.0f - 1e-6f) return glm::normalize(Quaternion(glm::mix(a.w, b.w, t), glm::mix(a.x, b.x, t),
                                                              glm::mix(a.y, b.y, t), glm::mix(a.z, b.z, t)));
  const float angle = AcosUnit(cosine);
  // (1 - c)(1 + c) rather than 1 - c c: exact subtraction near c = 1, where small angles live.
  const float inverseSine = 1.0f / std::sqrt((1.0f - cosine) * (1.0f + cosine));
  const float wa = std::sin((1.0f - t) * angle) * inverseSine;
  const float wb = std::sin(t * angle) * inverseSine;
  return Quaternion(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z);
}

}  // namespace platform::anim_detail
