#include "fracture/Triangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;

// Normal for which the projection frame of points in the z = 0 plane is (x, -y) shifted, when
// point 0 lies to the right of point 1 (e1 = +x, e2 = cross(e1, n) = -y).
constexpr Vector3 kUpNormal{0.0f, 0.0f, 1.0f};

std::vector<MeshVertex> Vertices(const std::vector<Vector2>& xy) {
  std::vector<MeshVertex> vertices;
  for (const Vector2& p : xy) vertices.emplace_back(Vector3(p.x, p.y, 0.0f));
  return vertices;
}

std::vector<Vector2> RandomPoints(int count, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> coordinate(-3.0f, 5.0f);
  std::vector<Vector2> points;
  for (int i = 0; i < count; ++i) points.emplace_back(coordinate(engine), coordinate(engine));
  return points;
}

double Orientation(const Vector2& a, const Vector2& b, const Vector2& c) {
  return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// > 0 when d lies strictly inside the circumcircle of the clockwise triangle (a, b, c).
double InCircle(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d) {
  const double adx = double(a.x) - d.x, ady = double(a.y) - d.y;
  const double bdx = double(b.x) - d.x, bdy = double(b.y) - d.y;
  const double cdx = double(c.x) - d.x, cdy = double(c.y) - d.y;
  const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) -
                     (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                     (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
  return -det;  // the textbook determinant is positive for counter-clockwise triangles
}

// Exposes the protected steps and tables.
class TriangulatorProbe : public Triangulator {
 public:
  using Triangulator::Triangulator;
  using Triangulator::AddSuperTriangle;
  using Triangulator::NormalizeCoordinates;
  using Triangulator::SortPointsIntoBins;
  using Triangulator::SwapTest;
  using Triangulator::Row;
  using Triangulator::UsedRowCount;
  using Triangulator::E12;
  using Triangulator::E31;

  /// Every neighbour link is answered by a link back across the same edge, run the other way.
  ::testing::AssertionResult AdjacencyIsSymmetric() const {
    for (int r = 0; r < UsedRowCount(); ++r) {
      for (int column = E12; column <= E31; ++column) {
        const int s = Row(r)[column];
        if (s == -1) continue;
        const int from = Row(r)[column - E12];
        const int to = Row(r)[(column - E12 + 1) % 3];
        bool answered = false;
        for (int back = E12; back <= E31; ++back) {
          answered |= Row(s)[back] == r && Row(s)[back - E12] == to &&
                      Row(s)[(back - E12 + 1) % 3] == from;
        }
        if (!answered) {
          return ::testing::AssertionFailure() << "row " << r << " column " << column;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
};

TEST(TriangulatorTest, FewerThanThreePointsGiveNothing) {
  for (const auto& xy : {std::vector<Vector2>{}, std::vector<Vector2>{{0, 0}, {1, 0}}}) {
    Triangulator triangulator(Vertices(xy), kUpNormal);
    EXPECT_TRUE(triangulator.Triangulate().empty());
    EXPECT_TRUE(triangulator.points.empty());
    EXPECT_EQ(triangulator.normalizationScaleFactor, 1.0f);
  }
}

TEST(TriangulatorTest, ThreePointsGiveOneClockwiseTriangle) {
  Triangulator triangulator(Vertices({{2, 0}, {0, 0}, {1, 3}}), kUpNormal);
  const std::vector<int> triangles = triangulator.Triangulate();
  ASSERT_EQ(triangles.size(), 3u);
  const auto& p = triangulator.points;
  EXPECT_LT(Orientation(p[triangles[0]].coords, p[triangles[1]].coords, p[triangles[2]].coords),
            0.0);
}

TEST(TriangulatorTest, BinGridFollowsThePointCount) {
  // One bin up to 5 points (insertion in input order), then 2 x 2 from 6, 3 x 3 from 40, 4 x 4
  // from 151 points: the largest bin number tells the grid.
  const struct {
    int count;
    int bins;
  } cases[] = {{5, 1}, {6, 4}, {39, 4}, {40, 9}, {150, 9}, {151, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // Points on a diagonal-free lattice that fills the unit square after normalisation.
    std::vector<Vector2> xy;
    for (int i = 0; i < c.count; ++i) {
      xy.emplace_back(float(i % 13) / 12.0f, float((i * 7) % 11) / 10.0f);
    }
    // The four corners of the square reach both ends of the last row, which holds the last bin
    // (point 0 right of point 1 keeps the frame axis-aligned).
    xy[0] = {1, 0};
    xy[1] = {0, 0};
    xy[2] = {0, 1};
    xy[3] = {1, 1};
    TriangulatorProbe probe(Vertices(xy), kUpNormal);
    probe.AddSuperTriangle();
    probe.NormalizeCoordinates();
    const std::vector<TriangulationPoint> sorted = probe.SortPointsIntoBins();
    ASSERT_EQ(sorted.size(), std::size_t(c.count) + 3);
    int maxBin = 0;
    for (int i = 0; i < c.count; ++i) {
      maxBin = std::max(maxBin, sorted[i].bin);
      if (i > 0) {
        EXPECT_LE(sorted[i - 1].bin, sorted[i].bin);
      }
    }
    EXPECT_EQ(maxBin, c.bins - 1);
    if (c.bins == 1) {
      for (int i = 0; i < c.count; ++i) EXPECT_EQ(sorted[i].index, i);
    }
    for (int i = c.count; i < c.count + 3; ++i) EXPECT_EQ(sorted[i].index, i);
  }
}

TEST(TriangulatorTest, SixPointsUseASerpentineGridWithTheEdgesInside) {
  // Frame: e1 = +x (point 0 right of point 1), e2 = -y, so frame y = -world y.
  const std::vector<Vector2> xy = {{1, 0}, {0, 0}, {1, -1}, {0, -1}, {0.25f, -0.5f}, {0.75f, -0.5f}};
  TriangulatorProbe probe(Vertices(xy), kUpNormal);
  probe.AddSuperTriangle();
  probe.NormalizeCoordinates();
  const std::vector<TriangulationPoint> sorted = probe.SortPointsIntoBins();
  // Normalised: point 0 (1, 0) lower right, 1 (0, 0) lower left, 2 (1, 1) upper right, 3 (0, 1)
  // upper left. Coordinate 1 stays in the last row and column.
  const int expectedBins[] = {1, 0, 2, 3, 0, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(probe.points[i].bin, expectedBins[i]) << "point " << i;
  const int expectedOrder[] = {1, 4, 0, 5, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sorted[i].index, expectedOrder[i]) << "position " << i;
}

TEST(TriangulatorTest, CoCircularSquareKeepsItsFirstDiagonal) {
  // Shared edge c -> a, opposite corners b and d, in the orientation the triangulator passes them
  // (the first triangle (c, a, b) counter-clockwise).
  const Vector2 a{0, 0}, b{1, 0}, c{1, 1}, d{0, 1};
  EXPECT_FALSE(TriangulatorProbe::SwapTest(c, a, b, d));
  EXPECT_FALSE(TriangulatorProbe::SwapTest(d, b, c, a));
  // Inside the circle it flips; outside it does not.
  EXPECT_TRUE(TriangulatorProbe::SwapTest(c, a, b, {0.1f, 0.9f}));
  EXPECT_FALSE(TriangulatorProbe::SwapTest(c, a, b, {-0.1f, 1.1f}));

  Triangulator triangulator(Vertices({{1, 0}, {0, 0}, {0, 1}, {1, 1}}), kUpNormal);
  const std::vector<int> triangles = triangulator.Triangulate();
  ASSERT_EQ(triangles.size(), 6u);
  // Both triangles use the same diagonal, and each is clockwise.
  int shared = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 3; j < 6; ++j) shared += triangles[i] == triangles[j];
  EXPECT_EQ(shared, 2);
  for (int t = 0; t < 2; ++t) {
    const auto& p = triangulator.points;
    EXPECT_LT(Orientation(p[triangles[3 * t]].coords, p[triangles[3 * t + 1]].coords,
                          p[triangles[3 * t + 2]].coords),
              0.0);
  }
}

TEST(TriangulatorTest, RandomPointsGiveAClockwiseDelaunayTriangulationOfTheHull) {
  for (const int count : {7, 60, 500}) {
    SCOPED_TRACE(count);
    const std::vector<Vector2> xy = RandomPoints(count, 1234u + unsigned(count));
    TriangulatorProbe triangulator(Vertices(xy), kUpNormal);
    const std::vector<int> triangles = triangulator.Triangulate();
    const auto& p = triangulator.points;

    // Normalised into the unit square, one axis spanning it fully.
    float maxX = 0, maxY = 0;
    for (int i = 0; i < count; ++i) {
      EXPECT_GE(p[i].coords.x, 0.0f);
      EXPECT_GE(p[i].coords.y, 0.0f);
      EXPECT_LE(p[i].coords.x, 1.0f);
      EXPECT_LE(p[i].coords.y, 1.0f);
      maxX = std::max(maxX, p[i].coords.x);
      maxY = std::max(maxY, p[i].coords.y);
    }
    EXPECT_EQ(std::max(maxX, maxY), 1.0f);
    EXPECT_TRUE(triangulator.AdjacencyIsSymmetric());

    ASSERT_EQ(triangles.size() % 3, 0u);
    std::vector<bool> used(count, false);
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
      const Vector2 &a = p[triangles[t]].coords, &b = p[triangles[t + 1]].coords,
                    &c = p[triangles[t + 2]].coords;
      EXPECT_LT(Orientation(a, b, c), 0.0) << "triangle " << t / 3;
      for (int k = 0; k < 3; ++k) used[triangles[t + k]] = true;
      for (int i = 0; i < count; ++i) {
        if (i == triangles[t] || i == triangles[t + 1] || i == triangles[t + 2]) continue;
        EXPECT_LT(InCircle(a, b, c, p[i].coords), 1e-6) << "point " << i << " in " << t / 3;
      }
    }
    for (int i = 0; i < count; ++i) EXPECT_TRUE(used[i]) << "point " << i << " left out";
    // Euler: a triangulation of n points with h on the hull has 2n - 2 - h triangles; random
    // points have at least 3 and far fewer than n hull points.
    const int triangleTotal = int(triangles.size() / 3);
    EXPECT_LE(triangleTotal, 2 * count - 5);
    EXPECT_GE(triangleTotal, count);
  }
}

// Rows of points on one straight line (where a cut meets earlier cut faces) that the projection
// frame turns to an odd angle: rounding puts a point of the row on the outer side of the same
// edge seen from both of its triangles, unless the side test is exact enough to agree with
// itself, and the point search then went back and forth between the two and left the point out.
TEST(TriangulatorTest, PointsOnStraightRowsAreAllInserted) {
  std::mt19937 engine(5);  // the raw engine output is the same everywhere
  const auto coordinate = [&](float range) {
    return range * static_cast<float>(static_cast<int>(engine() % 2001) - 1000) / 1000.0f;
  };
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    // The first two points, off the rows, set the frame.
    std::vector<Vector2> xy = {{coordinate(1.0f), coordinate(0.3f)}, {coordinate(1.0f), coordinate(0.3f)}};
    const float bottomRow = -0.4f + coordinate(0.01f), topRow = 0.4f + coordinate(0.01f);
    for (int i = 0; i < 12; ++i) xy.emplace_back(coordinate(1.0f), bottomRow);
    for (int i = 0; i < 12; ++i) xy.emplace_back(coordinate(1.0f), topRow);
    for (int i = 0; i < 6; ++i) xy.emplace_back(coordinate(1.0f), coordinate(0.3f));
    Triangulator triangulator(Vertices(xy), kUpNormal);
    std::vector<bool> used(xy.size(), false);
    for (const int index : triangulator.Triangulate()) used[index] = true;
    for (std::size_t i = 0; i < xy.size(); ++i) EXPECT_TRUE(used[i]) << "point " << i << " left out";
  }
}

TEST(TriangulatorTest, ScaledCoordinatesAreOffsetsInThePlane) {
  // Points in a tilted plane: the frame is orthonormal, so scale x normalised coordinates keeps
  // every distance, and the lower-left corner of the bounding rectangle is the origin.
  const Vector3 normal = glm::normalize(Vector3(1.0f, 2.0f, -0.5f));
  const Vector3 u = glm::normalize(glm::cross(normal, Vector3(0, 0, 1)));
  const Vector3 w = glm::cross(normal, u);
  std::vector<MeshVertex> vertices;
  for (const Vector2& q : RandomPoints(20, 99u)) {
    vertices.emplace_back(Vector3(4, -1, 2) + u * q.x + w * q.y);
  }
  Triangulator triangulator(vertices, normal * 3.0f);
  ASSERT_FALSE(triangulator.Triangulate().empty());
  const float scale = triangulator.normalizationScaleFactor;
  float minX = 1, minY = 1;
  for (int i = 0; i < 20; ++i) {
    minX = std::min(minX, triangulator.points[i].coords.x);
    minY = std::min(minY, triangulator.points[i].coords.y);
    for (int j = 0; j < i; ++j) {
      const Vector2 d = (triangulator.points[i].coords - triangulator.points[j].coords) * scale;
      EXPECT_NEAR(glm::length(d), glm::distance(vertices[i].position, vertices[j].position),
                  1e-4f);
    }
  }
  EXPECT_EQ(minX, 0.0f);
  EXPECT_EQ(minY, 0.0f);
}

TEST(TriangulatorTest, DegenerateInputGivesAnEmptyOrPartialResult) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    std::vector<Vector2> xy;
    bool empty;
  } cases[] = {
      {"all coincident", {{2, 3}, {2, 3}, {2, 3}, {2, 3}}, true},
      {"first two coincident", {{2, 3}, {2, 3}, {5, 1}, {0, 0}}, true},
      {"an infinite point", {{1, 0}, {0, 0}, {inf, 1}, {0, 1}}, true},
      {"all NaN", {{nan, nan}, {nan, 0}, {0, nan}}, true},
      {"a NaN point among good ones", {{1, 0}, {0, 0}, {nan, nan}, {0, 1}, {1, 1}}, false},
      {"collinear", {{1, 0}, {0, 0}, {2, 0}, {3, 0}, {0.5f, 0}}, true},
      {"duplicates", {{1, 0}, {0, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = int(c.xy.size());
    Triangulator triangulator(Vertices(c.xy), kUpNormal);
    const std::vector<int> triangles = triangulator.Triangulate();
    EXPECT_EQ(triangles.empty(), c.empty);
    EXPECT_TRUE(std::isfinite(triangulator.normalizationScaleFactor));
    for (const int index : triangles) {
      EXPECT_GE(index, 0);
      EXPECT_LT(index, count);
      EXPECT_FALSE(std::isnan(c.xy[index].x) || std::isnan(c.xy[index].y));
    }
  }
}

TEST(TriangulatorTest, CoincidentPointsKeepAZeroOffset) {
  Triangulator triangulator(Vertices({{2, 3}, {2, 3}, {2, 3}}), kUpNormal);
  EXPECT_TRUE(triangulator.Triangulate().empty());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(triangulator.points[i].coords * triangulator.normalizationScaleFactor, Vector2(0.0f));
  }
}

}  // namespace
}  // namespace fracture
