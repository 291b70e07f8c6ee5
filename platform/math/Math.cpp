#include "platform/math/Math.h"

#include <cmath>

namespace platform {

Quaternion Euler(const Vector3& degrees) {
  const Vector3 r = degrees * kDeg2Rad;
  const Quaternion qx = glm::angleAxis(r.x, kRight);
  const Quaternion qy = glm::angleAxis(r.y, kUp);
  const Quaternion qz = glm::angleAxis(r.z, kForward);
  return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
  float w = std::fmod(degrees, 360.0f);
  if (w < 0.0f) w += 360.0f;
  return w >= 360.0f ? 0.0f : w;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& rotation) {
  // Decompose R = Ry * Rx * Rz. Row 1 of R gives sin(x) = -m[2][1] in glm's column-major terms.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y;
  float z;
  if (std::abs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: only y - z (or y + z) is defined; put it all in y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const float len = glm::length(forward);
  if (len < 1e-12f) return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
  const Vector3 f = forward / len;
  Vector3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // forward is parallel to up: any right vector perpendicular to forward will do.
    r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
  }
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace platform
