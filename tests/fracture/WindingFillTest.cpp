#include "fracture/WindingFill.h"

#include <gtest/gtest.h>

#include <vector>

namespace fracture::internal {
namespace {

std::vector<EdgeConstraint> Loop(const std::vector<int>& points) {
  std::vector<EdgeConstraint> loop;
  for (std::size_t i = 0; i < points.size(); ++i) loop.emplace_back(points[i], points[(i + 1) % points.size()]);
  return loop;
}

// A 3 x 3 grid of points (row by row, 0 1 2 / 3 4 5 / 6 7 8), two clockwise triangles per square.
std::vector<int> Grid() {
  std::vector<int> triangles;
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      const int a = 3 * r + c, b = a + 1, d = a + 3, e = a + 4;
      triangles.insert(triangles.end(), {a, d, e, a, e, b});
    }
  }
  return triangles;
}

TEST(WindingFillTest, KeepsWhatTheOutlineWindsAroundFacingItsWay) {
  const std::vector<int> grid = Grid();
  std::vector<int> reversed;
  for (std::size_t t = 0; t < grid.size(); t += 3) reversed.insert(reversed.end(), {grid[t], grid[t + 2], grid[t + 1]});
  const struct {
    const char* name;
    std::vector<EdgeConstraint> outline;
    std::vector<int> expected;
  } cases[] = {
      {"the whole grid, the way a cap expects", Loop({0, 3, 6, 7, 8, 5, 2, 1}), grid},
      {"the whole grid, the other way round", Loop({0, 1, 2, 5, 8, 7, 6, 3}), reversed},
      {"one square each way", [] {
         std::vector<EdgeConstraint> two = Loop({0, 3, 4, 1});
         for (const EdgeConstraint& edge : Loop({4, 5, 8, 7})) two.push_back(edge);
         return two;
       }(),
       {0, 3, 4, 0, 4, 1, 4, 8, 7, 4, 5, 8}},
      {"nothing wound around", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindingFill(grid, c.outline), c.expected);
  }
}

}  // namespace
}  // namespace fracture::internal
