/*
 * Bends a three-joint chain until its end is as far from the upper joint as the target, then
 * swings the whole chain onto the target. All positions and rotations are read before the first
 * write, and only the upper and middle joints are rotated.
 */
#include "platform/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace platform {

namespace {

constexpr float kEpsilon = 1e-5f;

float AngleBetween(const Vector3& a, const Vector3& b) {
  // Rounding can push the dot product of unit vectors just past 1, where acos returns NaN.
  return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

Vector3 AnyPerpendicular(const Vector3& v) {
  const Vector3 other = std::abs(v.y) < 0.9f ? kUp : kRight;
  return glm::normalize(glm::cross(v, other));
}

}  // namespace

Quaternion RotationBetween(const Vector3& from, const Vector3& to) {
  const Vector3 a = glm::normalize(from), b = glm::normalize(to);
  const float c = glm::dot(a, b);
  // For opposite vectors the cross product vanishes and no axis is defined, so any perpendicular
  // serves for the half turn.
  if (c < -1.0f + 1e-6f) return glm::angleAxis(glm::pi<float>(), AnyPerpendicular(a));
  const Vector3 axis = glm::cross(a, b);
  // 1 + cos and the sin-long axis are in the ratio of the half angle's cosine and sine. At 90
  // degrees they are 1 and 1, which normalize to the 45-degree pair.
  return glm::normalize(Quaternion(1.0f + c, axis.x, axis.y, axis.z));
}

void SolveTwoBoneIK(Transform& upper, Transform& middle, const Transform& end, const Vector3& target,
                    const Vector3& bendHint) {
  const Vector3 a = upper.position(), b = middle.position(), c = end.position();
  const float upperLength = glm::length(b - a), lowerLength = glm::length(c - b);
  if (upperLength < kEpsilon || lowerLength < kEpsilon || glm::length(target - a) < kEpsilon) return;
  // Bones of length 3 and 2 can reach distances from 1 to 5, so a target 7 away leaves the limb
  // almost straight and pointing at it.
  const float reach = std::clamp(glm::length(target - a), std::abs(upperLength - lowerLength) + kEpsilon,
                                 upperLength + lowerLength - kEpsilon);

  // The bend plane's normal: the chain's own bend, else the hint's.
  Vector3 bendAxis = glm::cross(c - a, b - a);
  // The cross product grows with the bone lengths, so the straightness threshold is scaled by
  // them.
  if (glm::length(bendAxis) < kEpsilon * upperLength * lowerLength) bendAxis = glm::cross(c - a, bendHint);
  if (glm::length(bendAxis) < kEpsilon) bendAxis = AnyPerpendicular(c - a);
  bendAxis = glm::normalize(bendAxis);

  // Law of cosines: the angles at the upper and middle joints that give the wanted reach.
  const float upperNow = AngleBetween(c - a, b - a);
  const float middleNow = AngleBetween(a - b, c - b);
  // With both bones and the reach at 1, each angle is 60 degrees; from a straight limb (0 and 180)
  // the upper joint turns by +60 and the middle by -120 about the same axis.
  const float upperWanted = std::acos(std::clamp(
      (lowerLength * lowerLength - upperLength * upperLength - reach * reach) / (-2.0f * upperLength * reach), -1.0f, 1.0f));
  const float middleWanted = std::acos(std::clamp(
      (reach * reach - upperLength * upperLength - lowerLength * lowerLength) / (-2.0f * upperLength * lowerLength), -1.0f,
      1.0f));
  const Quaternion bendUpper = glm::angleAxis(upperWanted - upperNow, bendAxis);
  const Quaternion bendMiddle = glm::angleAxis(middleWanted - middleNow, bendAxis);

  // Then the whole chain swings from where its end points after the bend to the target.
  const Vector3 bentEnd = a + bendUpper * ((b - a) + bendMiddle * (c - b));
  const Quaternion swing = RotationBetween(bentEnd - a, target - a);

  // Both are read first because turning the upper joint also changes the world rotation of a
  // middle joint parented to it.
  const Quaternion upperRotation = upper.rotation(), middleRotation = middle.rotation();
  upper.SetRotation(glm::normalize(swing * bendUpper * upperRotation));
  middle.SetRotation(glm::normalize(swing * bendUpper * bendMiddle * middleRotation));
}

}  // namespace platform
