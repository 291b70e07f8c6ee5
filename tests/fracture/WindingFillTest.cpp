#include "fracture/WindingFill.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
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

// Directed edges with their net count (a -> b less b -> a), the opposite ones cancelled.
std::map<std::pair<int, int>, int> NetEdges(const std::vector<EdgeConstraint>& edges) {
  std::map<std::pair<int, int>, int> net;
  for (const EdgeConstraint& e : edges) {
    if (e.v1 < e.v2) ++net[{e.v1, e.v2}];
    else --net[{e.v2, e.v1}];
  }
  std::erase_if(net, [](const auto& entry) { return entry.second == 0; });
  return net;
}

std::vector<EdgeConstraint> Border(const std::vector<int>& triangles) {
  std::vector<EdgeConstraint> border;
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    for (std::size_t k = 0; k < 3; ++k) border.emplace_back(triangles[t + k], triangles[t + (k + 1) % 3]);
  }
  return border;
}

// Outline edges that are not edges of the triangulation (the diagonals of the grid's outer
// square, an edge across the middle) are followed along it and fanned over, so the fill's
// border is the outline itself; an outline wound around twice has no such fill.
TEST(WindingFillTest, OutlineEdgesMissingFromTheTriangulationAreFollowedAndFanned) {
  const std::vector<int> grid = Grid();
  std::vector<platform::Vector2> points;
  for (int i = 0; i < 9; ++i) points.emplace_back(static_cast<float>(i % 3), static_cast<float>(i / 3));
  const std::vector<EdgeConstraint> outlines[] = {
      Loop({0, 6, 8, 2}),           // along the sides, no corner between
      Loop({0, 3, 6, 7, 8, 2, 1}),  // one side missing
      Loop({0, 6, 8}),              // a triangle across the grid's diagonal rows
  };
  for (const auto& outline : outlines) {
    SCOPED_TRACE(outline.size());
    std::vector<int> fill;
    ASSERT_TRUE(WindingFillAcrossMissingEdges(grid, points, outline, fill));
    EXPECT_EQ(NetEdges(Border(fill)), NetEdges(outline));
  }
  std::vector<EdgeConstraint> twice = Loop({0, 3, 6, 7, 8, 5, 2, 1});
  for (const EdgeConstraint& edge : Loop({0, 3, 6, 7, 8, 5, 2, 1})) twice.push_back(edge);
  std::vector<int> fill{1, 2, 3};
  EXPECT_FALSE(WindingFillAcrossMissingEdges(grid, points, twice, fill));
  EXPECT_TRUE(fill.empty());
  EXPECT_FALSE(WindingFillAcrossMissingEdges(grid, points, Loop({0, 6, 9}), fill));
}

}  // namespace
}  // namespace fracture::internal
