#pragma once
// The engine's math vocabulary: GLM types under engine names, and the conventions every service
// shares.
//
// Conventions: y is up, z is forward, x is right, and the world is left-handed (the projection
// mirrors z), so a triangle (a, b, c) faces the side that cross(b - a, c - a) points to, and seen
// from that side its corners run clockwise. Angles are in degrees at every public interface;
// Euler angles apply z, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline constexpr Vector3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};

/// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quaternion Euler(const Vector3& degrees);
/// Euler angles in degrees (each in [0, 360)) of a rotation, the inverse of Euler().
Vector3 EulerAngles(const Quaternion& rotation);
/// Rotation that turns +z toward `forward` with +y as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);

}  // namespace platform
