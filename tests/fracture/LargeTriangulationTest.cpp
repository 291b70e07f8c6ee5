// The large-input paths of the triangulators (more than 2,048 points), checked by the properties
// of a constrained Delaunay triangulation rather than against a fixed result: every outline edge
// present, every other inner edge locally Delaunay, nothing outside the outline or inside a hole,
// and the triangles' areas adding up to the outline's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fracture/ConstrainedTriangulator.h"
#include "fracture/LargeInputOrder.h"

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;

constexpr Vector3 kNormal{0.0f, 0.0f, 1.0f};

// Which large-input route a shape is expected to take: points inserted along the constraints,
// or the randomised order after that route gave up (smooth curves and long straight runs flip
// long fans in outline order; constraints out of order make long walks).
enum class Route { kAlongConstraints, kRandomised };

struct Shape {
  std::string name;
  std::vector<Vector2> points;
  std::vector<std::vector<int>> loops;  ///< the first is the outline, the rest are holes
  Route route = Route::kRandomised;
  bool shuffleConstraints = false;  ///< list the constraints in a random order
};

// A star-like loop of `count` points around `centre`: radius 1 + 0.3 x (random, or a smooth wave).
std::vector<Vector2> Star(int count, bool jagged, float scale, Vector2 centre, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Vector2> points;
  for (int i = 0; i < count; ++i) {
    const float theta = 2.0f * std::numbers::pi_v<float> * float(i) / float(count);
    const float radius = jagged ? 1.0f + 0.3f * unit(engine) : 1.0f + 0.3f * std::sin(7.0f * theta);
    points.push_back(centre + scale * Vector2(radius * std::cos(theta), radius * std::sin(theta)));
  }
  return points;
}

// A star whose radius alternates between runs of `run` random points (1 + amplitude x a random
// number) and runs along a smooth wave (1 + amplitude / 2 x (1 + sin 13 theta)).
std::vector<Vector2> StarWithRuns(int count, float amplitude, int run, float scale, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Vector2> points;
  for (int i = 0; i < count; ++i) {
    const float theta = 2.0f * std::numbers::pi_v<float> * float(i) / float(count);
    const float radius = (i / run) % 2 == 0 ? 1.0f + amplitude * unit(engine)
                                            : 1.0f + amplitude * 0.5f * (1.0f + std::sin(13.0f * theta));
    points.push_back(scale * Vector2(radius * std::cos(theta), radius * std::sin(theta)));
  }
  return points;
}

// A square loop with `perSide` points on each side: long runs of points on one line, which the
// constraints run along and the walks pass through.
std::vector<Vector2> Square(int perSide, float side) {
  std::vector<Vector2> points;
  const Vector2 corners[4] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < perSide; ++i) {
      points.push_back(glm::mix(corners[c], corners[(c + 1) % 4], float(i) / float(perSide)));
    }
  }
  return points;
}

// Loose points (in no loop) inside the jagged star of radius 1 around the origin.
std::vector<Vector2> LoosePoints(int count, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> unit(-0.65f, 0.65f);
  std::vector<Vector2> points;
  for (int i = 0; i < count; ++i) points.emplace_back(unit(engine), unit(engine));
  return points;
}

Shape Loops(std::string name, Route route, const std::vector<std::vector<Vector2>>& loops,
            const std::vector<Vector2>& loose = {}) {
  Shape shape{std::move(name), loose, {}, route};
  for (const std::vector<Vector2>& loop : loops) {
    std::vector<int> indices;
    for (const Vector2& p : loop) {
      indices.push_back(static_cast<int>(shape.points.size()));
      shape.points.push_back(p);
    }
    shape.loops.push_back(indices);
  }
  return shape;
}

// A directed edge as one integer.
std::uint64_t Key(int from, int to) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(from)) << 32 | static_cast<std::uint32_t>(to);
}
int From(std::uint64_t key) { return static_cast<int>(key >> 32); }
int To(std::uint64_t key) { return static_cast<int>(key & 0xFFFFFFFFu); }

double Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

double LoopArea(const std::vector<Vector2>& coords, const std::vector<int>& loop) {
  double area = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    area += Cross(Vector2(0.0f), coords[loop[i]], coords[loop[(i + 1) % loop.size()]]) * 0.5;
  }
  return area;
}

bool InsideLoop(const std::vector<Vector2>& coords, const std::vector<int>& loop, double x, double y) {
  bool inside = false;
  for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const Vector2& a = coords[loop[i]];
    const Vector2& b = coords[loop[j]];
    if ((a.y > y) != (b.y > y) && x < (double(b.x) - a.x) * (y - a.y) / (double(b.y) - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

// d strictly inside the circle through the clockwise triangle a, b, c, beyond rounding.
bool InCircumcircle(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d) {
  const double adx = double(a.x) - d.x, ady = double(a.y) - d.y;
  const double bdx = double(b.x) - d.x, bdy = double(b.y) - d.y;
  const double cdx = double(c.x) - d.x, cdy = double(c.y) - d.y;
  const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) -
                     (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                     (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
  const double scale = (adx * adx + ady * ady) * (bdx * bdx + bdy * bdy + cdx * cdx + cdy * cdy);
  // The triangulators decide in single precision, so cocircular points (the square) may go either
  // way within float rounding.
  return -det > 1e-5 * scale;  // clockwise: the determinant is negative for a point inside
}

void ExpectConstrainedDelaunay(const Shape& shape) {
  SCOPED_TRACE(shape.name + ", " + std::to_string(shape.points.size()) + " points");
  std::vector<MeshVertex> vertices;
  for (const Vector2& p : shape.points) vertices.emplace_back(Vector3(p.x, p.y, 0.0f));
  // The outline clockwise in the triangulator's frame (kept), the holes the other way round.
  const Triangulator frame(vertices, kNormal);
  std::vector<Vector2> raw;
  for (std::size_t i = 0; i < vertices.size(); ++i) raw.push_back(frame.points[i].coords);
  std::vector<EdgeConstraint> constraints;
  std::vector<std::vector<int>> loops = shape.loops;
  for (std::size_t l = 0; l < loops.size(); ++l) {
    const bool clockwise = l == 0;
    if ((LoopArea(raw, loops[l]) < 0) != clockwise) std::reverse(loops[l].begin(), loops[l].end());
    for (std::size_t i = 0; i < loops[l].size(); ++i) {
      constraints.emplace_back(loops[l][i], loops[l][(i + 1) % loops[l].size()]);
    }
  }
  if (shape.shuffleConstraints) {
    std::mt19937 engine(99);
    std::shuffle(constraints.begin(), constraints.end(), engine);
  }

  ConstrainedTriangulator triangulator(vertices, constraints, kNormal);
  const std::vector<int> triangles = triangulator.Triangulate();
  ASSERT_TRUE(triangulator.ConstraintsPresent());
  EXPECT_EQ(triangulator.TriangulatedAlongConstraints(), shape.route == Route::kAlongConstraints)
      << "the route the shape was chosen to test";
  ASSERT_EQ(triangulator.InsertedPointCount(), static_cast<int>(vertices.size()));
  std::vector<Vector2> coords;  // the normalised coordinates the triangulation was made in
  for (std::size_t i = 0; i < vertices.size(); ++i) coords.push_back(triangulator.points[i].coords);

  // Every directed edge of the result, with the corner opposite it.
  std::unordered_map<std::uint64_t, int> opposite;
  double area = 0;
  int outside = 0;
  for (std::size_t t = 0; t < triangles.size(); t += 3) {
    const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    area += -Cross(coords[a], coords[b], coords[c]) * 0.5;
    EXPECT_LT(Cross(coords[a], coords[b], coords[c]), 0.0) << "not clockwise";
    opposite[Key(a, b)] = c, opposite[Key(b, c)] = a, opposite[Key(c, a)] = b;
    const double x = (double(coords[a].x) + coords[b].x + coords[c].x) / 3;
    const double y = (double(coords[a].y) + coords[b].y + coords[c].y) / 3;
    bool kept = InsideLoop(coords, loops[0], x, y);
    for (std::size_t l = 1; l < loops.size(); ++l) kept = kept && !InsideLoop(coords, loops[l], x, y);
    outside += kept ? 0 : 1;
  }
  EXPECT_EQ(outside, 0) << "triangles outside the outline or inside a hole";
  double expected = -LoopArea(coords, loops[0]);
  for (std::size_t l = 1; l < loops.size(); ++l) expected -= LoopArea(coords, loops[l]);
  EXPECT_NEAR(area, expected, 1e-6 * std::fabs(expected));

  std::unordered_set<std::uint64_t> isConstraint;
  int missing = 0;
  for (const EdgeConstraint& e : constraints) {
    isConstraint.insert(Key(e.v1, e.v2));
    isConstraint.insert(Key(e.v2, e.v1));
    missing += opposite.contains(Key(e.v1, e.v2)) ? 0 : 1;
  }
  EXPECT_EQ(missing, 0) << "outline edges missing";
  int notDelaunay = 0;
  for (const auto& [edge, corner] : opposite) {
    const auto twin = opposite.find(Key(To(edge), From(edge)));
    if (twin == opposite.end() || isConstraint.contains(edge)) continue;
    notDelaunay += InCircumcircle(coords[From(edge)], coords[To(edge)], coords[corner], coords[twin->second]);
  }
  EXPECT_EQ(notDelaunay, 0) << "inner edges that are not locally Delaunay";
}

TEST(LargeTriangulationTest, OutlinesAboveTheLimitGiveConstrainedDelaunayTriangulations) {
  using enum Route;
  std::vector<Shape> shapes = {
      Loops("jagged star", kAlongConstraints, {Star(kLargeTriangulationInput + 1, true, 1.0f, {0, 0}, 1)}),
      Loops("jagged star", kAlongConstraints, {Star(4000, true, 3.0f, {10, -4}, 2)}),
      Loops("smooth star", kRandomised, {Star(5000, false, 1.0f, {0, 0}, 3)}),
      Loops("jagged star with two jagged holes", kAlongConstraints,
            {Star(4000, true, 4.0f, {0, 0}, 4), Star(600, true, 0.8f, {1.5f, 0}, 5),
             Star(700, true, 0.8f, {-1.5f, 0.2f}, 6)}),
      Loops("jagged star with loose points inside", kAlongConstraints,
            {Star(3000, true, 1.0f, {0, 0}, 8)}, LoosePoints(1500, 9)),
      Loops("jagged star, constraints out of order", kRandomised, {Star(3000, true, 1.0f, {0, 0}, 10)}),
      // Nearly collinear points on the smooth runs once made a point-location walk circle until
      // its budget ran out, which left the point out.
      Loops("star with smooth and jagged runs", kRandomised, {StarWithRuns(3548, 0.0812f, 515, 4.0f, 59)}),
      Loops("square with points along its sides", kRandomised, {Square(700, 2.0f)}),
      Loops("square with a smooth hole", kRandomised, {Square(600, 8.0f), Star(900, false, 1.5f, {4, 4}, 7)}),
  };
  shapes[5].shuffleConstraints = true;
  for (const Shape& shape : shapes) ExpectConstrainedDelaunay(shape);
}

TEST(LargeTriangulationTest, CrossingConstraintsAreReportedMissing) {
  // Two constraints that cross cannot both be edges. Both routes once reported them present: a
  // crossed constraint marked only on the far side of its edge was refilled over, and nothing
  // checked the constraints again afterwards.
  struct Case {
    std::string name;
    std::vector<Vector2> points;
  };
  const std::vector<Case> cases = {
      {"jagged star", Star(3000, true, 1.0f, {0, 0}, 12)},
      {"circle", Star(3000, false, 1.0f, {0, 0}, 13)},
      {"square with points along its sides", Square(800, 2.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MeshVertex> vertices;
    for (const Vector2& p : c.points) vertices.emplace_back(Vector3(p.x, p.y, 0.0f));
    const int n = static_cast<int>(vertices.size());
    std::vector<EdgeConstraint> constraints;
    for (int i = 0; i < n; ++i) constraints.emplace_back(i, (i + 1) % n);
    for (int i = 0; i < n / 2; i += 101) constraints.emplace_back(i, i + n / 2);  // chords, all crossing
    ConstrainedTriangulator triangulator(vertices, constraints, kNormal);
    triangulator.logWarnings = false;
    const std::vector<int> triangles = triangulator.Triangulate();
    EXPECT_FALSE(triangulator.ConstraintsPresent());
    EXPECT_TRUE(std::all_of(triangles.begin(), triangles.end(), [n](int v) { return v >= 0 && v < n; }));
  }
}

TEST(LargeTriangulationTest, TheSmallPathMeetsTheSameProperties) {
  // At the limit the specified procedures run; the checks hold for them as well, which keeps the
  // checks honest.
  // (kRandomised: neither large-input route runs, so neither reports the route along the
  // constraints.)
  ExpectConstrainedDelaunay(
      Loops("jagged star", Route::kRandomised, {Star(kLargeTriangulationInput, true, 1.0f, {0, 0}, 1)}));
  ExpectConstrainedDelaunay(Loops("square", Route::kRandomised, {Square(kLargeTriangulationInput / 4, 2.0f)}));
}

TEST(LargeTriangulationTest, LargeDelaunayTriangulationIsDelaunayAndRepeatable) {
  std::mt19937 engine(11);
  std::uniform_real_distribution<float> unit(-5.0f, 5.0f);
  std::vector<MeshVertex> vertices;
  for (int i = 0; i < 20000; ++i) vertices.emplace_back(Vector3(unit(engine), unit(engine), 0.0f));
  Triangulator first(vertices, kNormal);
  const std::vector<int> triangles = first.Triangulate();
  Triangulator second(vertices, kNormal);
  EXPECT_EQ(second.Triangulate(), triangles);
  std::unordered_map<std::uint64_t, int> opposite;
  for (std::size_t t = 0; t < triangles.size(); t += 3) {
    const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    opposite[Key(a, b)] = c, opposite[Key(b, c)] = a, opposite[Key(c, a)] = b;
  }
  int notDelaunay = 0;
  for (const auto& [edge, corner] : opposite) {
    const auto twin = opposite.find(Key(To(edge), From(edge)));
    if (twin == opposite.end()) continue;
    notDelaunay += InCircumcircle(first.points[From(edge)].coords, first.points[To(edge)].coords,
                                  first.points[corner].coords, first.points[twin->second].coords);
  }
  EXPECT_EQ(notDelaunay, 0);
  // Nearly every point is a corner of some triangle (only hull points can be lost with the
  // super triangle's corners).
  EXPECT_GT(triangles.size() / 3, 2u * 20000 - 200);
}

}  // namespace
}  // namespace fracture
