// The hull shape of mesh colliders: its extreme points and its world box.
#include "platform/physics/TightHull.h"

#include <gtest/gtest.h>

#include <random>

namespace platform {
namespace {

// The first point farthest along the direction, by a plain scan.
int FarthestByScan(const TightHull& hull, const btVector3& direction) {
  int best = 0;
  for (int i = 1; i < hull.getNumPoints(); ++i) {
    if (hull.getScaledPoint(i).dot(direction) > hull.getScaledPoint(best).dot(direction)) best = i;
  }
  return best;
}

TEST(TightHull, FarthestPointIsTheFirstFarthestOfAnyNumberOfPoints) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int count = 1; count <= 37; ++count) {
    TightHull hull;
    for (int i = 0; i < count; ++i) hull.addPoint(btVector3(unit(random), unit(random), unit(random)), false);
    hull.setLocalScaling(btVector3(1.0f, 2.0f, 0.5f));
    hull.Seal();
    for (int k = 0; k < 20; ++k) {
      const btVector3 direction(unit(random), unit(random), unit(random));
      const btVector3 found = hull.FarthestPoint(direction);
      EXPECT_EQ(found, hull.getScaledPoint(FarthestByScan(hull, direction))) << count << " points";
    }
  }
}

TEST(TightHull, TiesGoToTheEarlierPoint) {
  TightHull cube;
  for (int i = 0; i < 8; ++i) cube.addPoint(btVector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1), false);
  cube.Seal();
  // Along +x, points 1, 3, 5 and 7 are equally far; along -y, 0, 1, 4 and 5.
  EXPECT_EQ(cube.FarthestPoint(btVector3(1, 0, 0)), cube.getScaledPoint(1));
  EXPECT_EQ(cube.FarthestPoint(btVector3(0, -1, 0)), cube.getScaledPoint(0));
  EXPECT_EQ(cube.FarthestPoint(btVector3(0, 0, 0)), cube.getScaledPoint(0));

  // Equally far points in the second and third groups of four: the one in the second wins.
  TightHull row;
  for (int i = 0; i < 12; ++i) row.addPoint(btVector3(i == 5 || i == 9 ? 2.0f : 0.1f * float(i % 4), 0, 0), false);
  row.Seal();
  EXPECT_EQ(row.FarthestIndex(btVector3(1, 0, 0)), 5);
}

TEST(TightHull, TurnedBoxIsTheBoxOfTheTurnedPointsAndMargin) {
  std::mt19937 random(9);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int count = 1; count <= 13; ++count) {
    TightHull hull;
    for (int i = 0; i < count; ++i) hull.addPoint(btVector3(unit(random), unit(random), unit(random)), false);
    hull.setMargin(0.03f);
    hull.Seal();
    const btTransform pose(btQuaternion(btVector3(unit(random), unit(random), 1.0f).normalized(), 0.7f),
                           btVector3(5, -2, 1));
    btVector3 lo(1e9f, 1e9f, 1e9f), hi = -lo;
    for (int i = 0; i < count; ++i) {
      lo.setMin(pose * hull.getScaledPoint(i));
      hi.setMax(pose * hull.getScaledPoint(i));
    }
    btVector3 foundLo, foundHi;
    hull.getAabb(pose, foundLo, foundHi);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(foundLo[axis], lo[axis] - 0.03f, 1e-5f) << count << " points";
      EXPECT_NEAR(foundHi[axis], hi[axis] + 0.03f, 1e-5f) << count << " points";
    }
  }
}

}  // namespace
}  // namespace platform
