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
}

}  // namespace
}  // namespace platform
