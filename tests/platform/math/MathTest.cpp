/*
 * Pins down the conventions of the math helpers: which way positive angles turn, that angles and
 * quaternions convert into each other, and how bounds grow. Results are compared within a
 * tolerance.
 */
#include "platform/math/Math.h"

#include <gtest/gtest.h>

#include "platform/math/Bounds.h"

namespace platform {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerTurnsForwardAsTheConventionSays) {
  ExpectNear(Euler({0, 90, 0}) * kForward, kRight);    // positive yaw turns right
  ExpectNear(Euler({90, 0, 0}) * kForward, -kUp);      // positive pitch looks down
  ExpectNear(Euler({0, 0, 90}) * kRight, kUp);         // positive roll lifts the right side
}

TEST(Math, EulerAnglesInvertsEuler) {
  const Vector3 cases[] = {{10, 20, 30}, {350, 5, 270}, {45, 180, 0}, {0, 0, 0}, {80, 300, 10}};
  for (const Vector3& c : cases) {
    const Quaternion q = Euler(c);
    // Different angle triples can mean one rotation, so the rebuilt quaternion is compared, not
    // the angles.
    const Quaternion back = Euler(EulerAngles(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << c.x << " " << c.y << " " << c.z;
  }
}

TEST(Math, LookRotationPointsForwardAtTarget) {
  // The last two directions run along the up axis, where up no longer helps to fix the roll.
  const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {0, 1, 0}, {0, -1, 0}};
  for (const Vector3& d : dirs) ExpectNear(LookRotation(d) * kForward, glm::normalize(d));
}

TEST(Bounds, EncapsulateAndContain) {
  // Starts as a single point at the origin, which stays inside as the box grows.
  Bounds b({0, 0, 0}, {0, 0, 0});
  b.Encapsulate({1, 2, 3});
  b.Encapsulate({-1, 0, 0});
  ExpectNear(b.min(), {-1, 0, 0});
  ExpectNear(b.max(), {1, 2, 3});
  EXPECT_TRUE(b.Contains({0, 1, 1}));
  EXPECT_FALSE(b.Contains({0, 3, 1}));
}

}  // namespace
}  // namespace platform
