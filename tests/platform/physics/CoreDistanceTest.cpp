// The core distance walk, started afresh and from the corners of the step before.
#include "platform/physics/CoreDistance.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/physics/TightHull.h"

namespace platform {
namespace {

// Scatters 4 to 33 points over an ellipsoid with radii of 0.2 to 0.8. Seal comes after the last
// point.
std::unique_ptr<TightHull> RandomHull(std::mt19937& random) {
  std::uniform_real_distribution<float> axis(0.2f, 0.8f), unit(-1.0f, 1.0f);
  const btVector3 radii(axis(random), axis(random), axis(random));
  auto hull = std::make_unique<TightHull>();
  const int count = 4 + int(random() % 30);
  for (int i = 0; i < count; ++i) {
    btVector3 d(unit(random), unit(random), unit(random));
    // A direction this short cannot be normalised reliably, so a fixed one takes its place.
    if (d.length2() < 1e-4f) d = btVector3(1, 0, 0);
    hull->addPoint(d.normalized() * radii, false);
  }
  hull->Seal();
  return hull;
}

// Turns by at most `size` radians and shifts by at most `size` along each axis. Adding 2 keeps the
// z part of the turning axis at 1 or more, so it can always be normalised.
btTransform Nudge(std::mt19937& random, const btTransform& pose, float size) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const btQuaternion turn(btVector3(unit(random), unit(random), unit(random) + 2.0f).normalized(), size * unit(random));
  return btTransform(turn * pose.getRotation(), pose.getOrigin() + btVector3(unit(random), unit(random), unit(random)) * size);
}

// A pair moving a little each step, as resting and sliding rubble does: the walk resumed from
// the last step's corners finds what a fresh walk finds.
TEST(CoreDistance, ResumedWalkAgreesWithAFreshOne) {
  std::mt19937 random(21);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), gap(0.9f, 2.0f);
  btBoxShape box(btVector3(0.6f, 0.3f, 0.5f));
  int compared = 0, overlapping = 0;
  for (int pair = 0; pair < 60; ++pair) {
    const std::unique_ptr<TightHull> hullA = RandomHull(random), hullB = RandomHull(random);
    const btConvexShape& a = *hullA;
    const btConvexShape& b = pair % 3 == 0 ? static_cast<const btConvexShape&>(box) : *hullB;
    btTransform poseA = Nudge(random, btTransform::getIdentity(), 3.0f);
    btTransform poseB = poseA;
    poseB.setOrigin(poseA.getOrigin() + btVector3(unit(random), unit(random), unit(random)).normalized() * gap(random));
    CoreDistance last;
    for (int step = 0; step < 30; ++step) {
      poseA = Nudge(random, poseA, 0.01f);
      poseB = Nudge(random, poseB, 0.02f);
      const CoreDistance fresh = FindCoreDistance(a, poseA, b, poseB, btVector3(1, 0, 0));
      // Takes up the direction and corners of the previous step, while the fresh walk starts along
      // x without corners.
      const CoreDistance resumed = FindCoreDistance(a, poseA, b, poseB, last.direction, BT_LARGE_FLOAT, last.corners);
      last = resumed;
      ASSERT_EQ(resumed.separated, fresh.separated) << "pair " << pair << " step " << step;
      // Overlapping cores have no gap to compare, so agreeing that they overlap is all that is
      // asked.
      if (!fresh.separated) {
        ++overlapping;
        continue;
      }
      ++compared;
      // Compares the gap vectors and not the points: parallel faces have many equally near point
      // pairs, but the shortest vector between two convex shapes is unique.
      const btVector3 freshGap = fresh.onA - fresh.onB, resumedGap = resumed.onA - resumed.onB;
      EXPECT_NEAR(resumedGap.length(), freshGap.length(), 1e-3f) << "pair " << pair << " step " << step;
      EXPECT_GT(resumedGap.normalized().dot(freshGap.normalized()), 0.99f) << "pair " << pair << " step " << step;
    }
  }
  // Of the 1800 steps, enough must fall on each side for the agreement to mean something.
  EXPECT_GT(compared, 500);
  EXPECT_GT(overlapping, 50);
}

TEST(CoreDistance, CornersOutOfRangeStartAfresh) {
  btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
  const btTransform here = btTransform::getIdentity();
  const btTransform there(btQuaternion::getIdentity(), btVector3(2, 0, 0));
  // Corner 99 does not exist on a box, so the walk must drop these corners and still find the
  // right answer. The middles are 2 apart and the halves 0.5 each, which leaves 1.0 between the
  // full boxes.
  CoreCorners stale;
  stale.count = 2;
  stale.a[0] = 0, stale.a[1] = 99;  // a box has eight corners
  const CoreDistance found = FindCoreDistance(box, here, box, there, btVector3(1, 0, 0), BT_LARGE_FLOAT, stale);
  ASSERT_TRUE(found.separated);
  // The cores are the boxes shrunk by their margin.
  EXPECT_NEAR((found.onA - found.onB).length(), 1.0f + 2 * box.getMargin(), 1e-4f);
}

}  // namespace
}  // namespace platform
