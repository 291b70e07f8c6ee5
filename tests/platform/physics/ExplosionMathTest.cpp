#include "platform/physics/ExplosionMath.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ExplosionMath, StrengthFallsLinearlyToZeroAtTheRadius) {
  struct Case {
    float distance;
    float expected;
  };
  // Bodies straight up from the centre, so the direction is up whatever the modifier.
  for (const Case c : {Case{0.0f, 100.0f}, {2.5f, 75.0f}, {5.0f, 50.0f}, {9.0f, 10.0f}, {10.0f, 0.0f}, {12.0f, 0.0f}}) {
    const Vector3 f = ExplosionForceAt(Vector3(0, c.distance, 0), 100.0f, Vector3(0.0f), 10.0f, 3.0f);
    EXPECT_NEAR(glm::length(f), c.expected, 1e-3f) << "distance " << c.distance;
    if (c.expected > 0.0f) {
      EXPECT_NEAR(f.y, c.expected, 1e-3f);
    }
  }
}

TEST(ExplosionMath, UpwardModifierLowersTheCentreForTheDirectionOnly) {
  // A body level with the blast, 4 to the side: pushed from (0, -3, 0), a 3-4-5 triangle.
  const Vector3 f = ExplosionForceAt(Vector3(4, 0, 0), 100.0f, Vector3(0.0f), 8.0f, 3.0f);
  const float strength = 100.0f * (1.0f - 4.0f / 8.0f);  // distance from the real centre
  EXPECT_NEAR(f.x, strength * 0.8f, 1e-3f);
  EXPECT_NEAR(f.y, strength * 0.6f, 1e-3f);
  EXPECT_NEAR(f.z, 0.0f, 1e-6f);
  const Vector3 flat = ExplosionForceAt(Vector3(4, 0, 0), 100.0f, Vector3(0.0f), 8.0f, 0.0f);
  EXPECT_NEAR(flat.y, 0.0f, 1e-6f);
}

TEST(ExplosionMath, NoForceForANonPositiveRadiusAndUpForABodyOnTheLoweredCentre) {
  EXPECT_EQ(ExplosionForceAt(Vector3(0.0f), 100.0f, Vector3(0.0f), 0.0f, 0.0f), Vector3(0.0f));
  EXPECT_EQ(ExplosionForceAt(Vector3(0.0f), 100.0f, Vector3(0.0f), -5.0f, 0.0f), Vector3(0.0f));
  const Vector3 up = ExplosionForceAt(Vector3(0.0f), 100.0f, Vector3(0.0f), 5.0f, 0.0f);
  EXPECT_NEAR(up.y, 100.0f, 1e-4f);
}

}  // namespace
}  // namespace platform
