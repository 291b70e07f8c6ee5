/*
 * Tests triangulation of flat point sets whose outline edges are forced in and whose outside is
 * discarded. Helpers turn 2D points into vertices, wind the outline loops in the projection frame
 * and boil the resulting index list down to area, edges, centroids and winding. The tests compare
 * that summary with values known from geometry, or compare two index lists directly. A probe
 * subclass opens up the triangle table to check single diagonal swaps.
 */
#include "fracture/ConstrainedTriangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "fracture/MathUtils.h"
#include "platform/core/Log.h"

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;

// The test points lie in the z = 0 plane, so this is the normal of that plane.
constexpr Vector3 kNormal{0.0f, 0.0f, 1.0f};
// Has to match the logged text exactly: the test that uses it expects a count of 0, so a different
// wording would pass unnoticed.
constexpr const char* kWalkWarning = "Failed to find final triangle, exiting early.";

// Vertex i is point i, so triangle indices can be used directly on the 2D list.
std::vector<MeshVertex> Vertices(const std::vector<Vector2>& xy) {
  std::vector<MeshVertex> vertices;
  for (const Vector2& p : xy) vertices.emplace_back(Vector3(p.x, p.y, 0.0f));
  return vertices;
}

// The raw projection-frame coordinates the triangulators will use for these vertices.
std::vector<Vector2> FrameCoords(const std::vector<MeshVertex>& vertices, const Vector3& normal) {
  // A plain Triangulator is built only for its projected points and never run; its point order is
  // that of the vertices.
  const Triangulator frame(vertices, normal);
  std::vector<Vector2> coords;
  for (std::size_t i = 0; i < vertices.size(); ++i) coords.push_back(frame.points[i].coords);
  return coords;
}

// Shoelace sum over the closed loop: positive for counter-clockwise, negative for clockwise. The
// unit square (0,0), (1,0), (1,1), (0,1) gives (0 + 1 + 1 + 0) * 0.5 = 1.
double SignedArea(const std::vector<Vector2>& coords, const std::vector<int>& loop) {
  double area = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const Vector2& a = coords[loop[i]];
    const Vector2& b = coords[loop[(i + 1) % loop.size()]];
    // The products are taken in double, because they nearly cancel for short edges and float would
    // lose the small difference.
    area += (double(a.x) * b.y - double(b.x) * a.y) * 0.5;
  }
  return area;
}

// Constraints along each loop, turned so that the loop runs clockwise (inside kept) or
// counter-clockwise in the projection frame.
std::vector<EdgeConstraint> Outline(const std::vector<MeshVertex>& vertices,
                                    const std::vector<std::vector<int>>& loops,
                                    const std::vector<bool>& clockwise) {
  // Winding is judged in the projection frame, not in xy, since the projection may turn or mirror
  // the points and the triangulator decides which side to keep from its own coordinates.
  const std::vector<Vector2> coords = FrameCoords(vertices, kNormal);
  std::vector<EdgeConstraint> edges;
  for (std::size_t l = 0; l < loops.size(); ++l) {
    std::vector<int> loop = loops[l];
    // A negative area means the loop already runs clockwise. A counter-clockwise loop that should
    // be clockwise gives false != true and is reversed; when both sides agree it stays as it is.
    if ((SignedArea(coords, loop) < 0) != clockwise[l]) std::reverse(loop.begin(), loop.end());
    for (std::size_t i = 0; i < loop.size(); ++i) {
      edges.emplace_back(loop[i], loop[(i + 1) % loop.size()]);
    }
  }
  return edges;
}

// Consecutive indices, so Loop(4, 4) is 4, 5, 6, 7: the second ring of a point list whose first
// ring has four points.
std::vector<int> Loop(int first, int count) {
  std::vector<int> loop;
  for (int i = 0; i < count; ++i) loop.push_back(first + i);
  return loop;
}

// What the tests need to know about a triangle list, independent of the order of the triangles and
// of the corner each one starts with.
struct Summary {
  double area = 0;                       // in input units
  // The smaller index comes first, so an edge shared by two triangles is stored once and can be
  // looked up from either direction.
  std::set<std::pair<int, int>> edges;   // undirected triangle edges
  std::vector<Vector2> centroids;        // in input units
  bool allClockwise = true;
};

// The triangulator must be the one that produced the triangles, and xy must be in its vertex
// order: area and centroids come from xy, winding from the projected points.
Summary Summarise(const std::vector<int>& triangles, const std::vector<Vector2>& xy,
                  const ConstrainedTriangulator& triangulator) {
  Summary summary;
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const int i = triangles[t], j = triangles[t + 1], k = triangles[t + 2];
    const Vector2 &a = xy[i], &b = xy[j], &c = xy[k];
    // The absolute value keeps flipped triangles from cancelling others, so overlaps push the
    // total above the area of the polygon instead of hiding in it.
    summary.area += std::abs((double(b.x) - a.x) * (double(c.y) - a.y) -
                             (double(b.y) - a.y) * (double(c.x) - a.x)) * 0.5;
    summary.centroids.push_back((a + b + c) / 3.0f);
    const Vector2 &pa = triangulator.points[i].coords, &pb = triangulator.points[j].coords,
                  &pc = triangulator.points[k].coords;
    // The comparison is strict, so a single triangle of zero area also clears the flag.
    summary.allClockwise &= (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x) < 0;
    for (const auto& [u, v] : {std::pair{i, j}, std::pair{j, k}, std::pair{k, i}}) {
      summary.edges.emplace(std::min(u, v), std::max(u, v));
    }
  }
  return summary;
}

::testing::AssertionResult HasEveryEdge(const Summary& summary,
                                        const std::vector<EdgeConstraint>& constraints) {
  // A constraint whose two ends are the same point is passed over, as no triangle can have such an
  // edge. The first missing edge ends the search and is named in the failure.
  for (const EdgeConstraint& e : constraints) {
    if (e.v1 != e.v2 && summary.edges.count({std::min(e.v1, e.v2), std::max(e.v1, e.v2)}) == 0) {
      return ::testing::AssertionFailure() << "missing " << e.ToString();
    }
  }
  return ::testing::AssertionSuccess();
}

// Points at evenly rising angles with radii from 1 to 1.3. Since the angle only grows, the outline
// is jagged but does not cross itself, and it runs counter-clockwise in xy.
std::vector<Vector2> Star(int count, unsigned seed) {
  std::mt19937 engine(seed);
  // The engine's sequence is fixed by the seed, but the standard leaves the distribution's
  // algorithm to the library, so the exact radii can differ between standard libraries.
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Vector2> xy;
  for (int i = 0; i < count; ++i) {
    const float angle = 2.0f * std::numbers::pi_v<float> * float(i) / float(count);
    const float radius = 1.0f + 0.3f * unit(engine);
    xy.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return xy;
}

// The absolute value makes the result independent of the direction in which the points are listed.
double PolygonArea(const std::vector<Vector2>& xy) {
  std::vector<int> loop = Loop(0, int(xy.size()));
  return std::abs(SignedArea(xy, loop));
}

// The index lists are compared as they are, so the order of the triangles and of their corners has
// to agree too, not just the set of triangles.
TEST(ConstrainedTriangulatorTest, WithoutConstraintsItIsTheDelaunayTriangulation) {
  std::mt19937 engine(5);
  std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
  std::vector<Vector2> xy;
  for (int i = 0; i < 200; ++i) xy.emplace_back(coordinate(engine), coordinate(engine));
  const std::vector<MeshVertex> vertices = Vertices(xy);
  std::vector<EdgeConstraint> none;
  ConstrainedTriangulator constrained(vertices, none, kNormal);
  Triangulator plain(vertices, kNormal);
  EXPECT_EQ(constrained.Triangulate(), plain.Triangulate());
}

TEST(ConstrainedTriangulatorTest, ConvexOutlineKeepsEverythingClockwiseAndNothingOtherwise) {
  // An octagon (slightly irregular, so no four points are co-circular) with inner points.
  std::vector<Vector2> xy;
  for (int i = 0; i < 8; ++i) {
    const float angle = float(i) * std::numbers::pi_v<float> / 4.0f;
    xy.emplace_back((2.0f + 0.1f * float(i % 3)) * std::cos(angle), 2.0f * std::sin(angle));
  }
  for (const Vector2 p : {Vector2{0.3f, 0.1f}, Vector2{-0.5f, 0.7f}, Vector2{0.2f, -0.9f}}) {
    xy.push_back(p);
  }
  const std::vector<MeshVertex> vertices = Vertices(xy);
  Triangulator plain(vertices, kNormal);
  const std::vector<int> delaunay = plain.Triangulate();

  // The same hull is wound both ways. Clockwise keeps its inside, which here is the whole
  // triangulation; counter-clockwise keeps only the outside, and beyond a hull there is nothing.
  for (const bool clockwise : {true, false}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    std::vector<EdgeConstraint> outline = Outline(vertices, {Loop(0, 8)}, {clockwise});
    // Opened before the triangulator is built, so messages from the constructor count as well.
    platform::LogCapture log;
    ConstrainedTriangulator triangulator(vertices, outline, kNormal);
    const std::vector<int> triangles = triangulator.Triangulate();
    if (clockwise) {
      EXPECT_EQ(triangles, delaunay);  // hull edges are Delaunay edges: nothing to swap
    } else {
      EXPECT_TRUE(triangles.empty());
    }
    EXPECT_TRUE(log.Entries().empty());
    for (const EdgeConstraint& e : outline) {  // plain records are read, never changed
      // -1 and 0 are the values these records had when Outline made them from two vertex indices;
      // the caller's list must come back without rows or edge columns filled in.
      EXPECT_EQ(e.t1, -1);
      EXPECT_EQ(e.t2, -1);
      EXPECT_EQ(e.t1Edge, 0);
    }
  }
}

// Checks count, edges, area and winding together, because each alone can be right by chance: a
// missing outline edge may be offset by a wrongly kept triangle.
TEST(ConstrainedTriangulatorTest, JaggedOutlinesAreForcedInAndFilledExactly) {
  // The 2048-vertex star needs swaps whose new diagonals still cross the constraint many times in
  // a row; giving up on them would leave outline edges out and fill the outside.
  const struct {
    int count;
    unsigned seed;
  } cases[] = {{12, 89}, {40, 117}, {300, 377}, {2048, 7}};
  for (const auto [count, seed] : cases) {
    SCOPED_TRACE(count);
    const std::vector<Vector2> xy = Star(count, seed);
    const std::vector<MeshVertex> vertices = Vertices(xy);
    std::vector<EdgeConstraint> outline = Outline(vertices, {Loop(0, count)}, {true});
    platform::LogCapture log;
    ConstrainedTriangulator triangulator(vertices, outline, kNormal);
    const std::vector<int> triangles = triangulator.Triangulate();
    const Summary summary = Summarise(triangles, xy, triangulator);
    // A simple polygon with n corners and no inner points always splits into n - 2 triangles: 12
    // corners give 10 triangles, or 30 indices.
    EXPECT_EQ(triangles.size(), std::size_t(3 * (count - 2)));
    EXPECT_TRUE(HasEveryEdge(summary, outline));
    EXPECT_NEAR(summary.area, PolygonArea(xy), 1e-4);
    EXPECT_TRUE(summary.allClockwise);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning, kWalkWarning), 0);
  }
}

// The outer ring is clockwise and the inner one counter-clockwise, so both keep the area between
// them. With equal winding the inner ring would no longer mark its inside as outside.
TEST(ConstrainedTriangulatorTest, HoleWithOppositeOutlineStaysOpen) {
  const std::vector<Vector2> xy = {{0, 0}, {4, 0}, {4, 4}, {0, 4},       // outer square
                                   {1, 1}, {3, 1.2f}, {3, 3}, {1.1f, 3}}; // inner quad
  const std::vector<MeshVertex> vertices = Vertices(xy);
  std::vector<EdgeConstraint> outline =
      Outline(vertices, {Loop(0, 4), Loop(4, 4)}, {true, false});
  ConstrainedTriangulator triangulator(vertices, outline, kNormal);
  const std::vector<int> triangles = triangulator.Triangulate();
  const Summary summary = Summarise(triangles, xy, triangulator);
  EXPECT_TRUE(HasEveryEdge(summary, outline));
  EXPECT_EQ(triangles.size(), 3u * 8u);  // a ring of 8 points has 8 triangles
  // The inner quad has an area of 3.7, so about 12.3 of the square's 16 must remain.
  EXPECT_NEAR(summary.area, 16.0 - PolygonArea({xy.begin() + 4, xy.end()}), 1e-4);
  // The box lies slightly inside the slanted inner quad, so a centroid in it can only belong to a
  // triangle that fills the hole.
  for (const Vector2& c : summary.centroids) {
    EXPECT_FALSE(c.x > 1.1f && c.x < 2.9f && c.y > 1.3f && c.y < 2.9f) << c.x << "," << c.y;
  }
}

TEST(ConstrainedTriangulatorTest, LShapedOutlineDiscardsItsNotch) {
  // An L: the notch (2..4, 2..4) lies inside the convex hull but outside the outline.
  const std::vector<Vector2> xy = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}, {1, 1}};
  // Point 6 at (1, 1) is an inner point: it is triangulated but is not part of the outline, whose
  // loop stops at index 5.
  const std::vector<MeshVertex> vertices = Vertices(xy);
  std::vector<EdgeConstraint> outline = Outline(vertices, {Loop(0, 6)}, {true});
  ConstrainedTriangulator triangulator(vertices, outline, kNormal);
  const std::vector<int> triangles = triangulator.Triangulate();
  const Summary summary = Summarise(triangles, xy, triangulator);
  EXPECT_TRUE(HasEveryEdge(summary, outline));
  // 4 * 2 below plus 2 * 2 above is 12. The convex hull has 14, so keeping the triangle that
  // closes the notch would show here.
  EXPECT_NEAR(summary.area, 12.0, 1e-5);
  // That triangle, (4,2), (2,2), (2,4), has its centroid near (2.67, 2.67), inside the tested
  // range.
  for (const Vector2& c : summary.centroids) {
    EXPECT_FALSE(c.x > 2.0f && c.y > 2.0f) << c.x << "," << c.y;
  }
}

TEST(ConstrainedTriangulatorTest, DegenerateConstraintIsSkipped) {
  const std::vector<Vector2> xy = Star(30, 3u);
  const std::vector<MeshVertex> vertices = Vertices(xy);
  std::vector<EdgeConstraint> outline = Outline(vertices, {Loop(0, 30)}, {true});
  ConstrainedTriangulator reference(vertices, outline, kNormal);
  const std::vector<int> expected = reference.Triangulate();

  // Welding leaves constraints whose ends coincide; they change nothing.
  std::vector<EdgeConstraint> welded = outline;
  // One empty constraint goes into the middle of the outline and one at its end, so skipping them
  // must not disturb the edges that follow or the closing of the loop.
  welded.insert(welded.begin() + 7, EdgeConstraint(5, 5));
  welded.emplace_back(0, 0);
  ConstrainedTriangulator triangulator(vertices, welded, kNormal);
  EXPECT_EQ(triangulator.Triangulate(), expected);
}

TEST(ConstrainedTriangulatorTest, DegenerateInputEndsCleanly) {
  // kAny is for input whose result is not pinned down; those cases still have to return, with
  // whole triples and indices in range.
  enum class Expect { kEmpty, kNotEmpty, kAny };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    std::vector<Vector2> xy;
    std::vector<EdgeConstraint> constraints;
    Expect expect;
  } cases[] = {
      {"coincident", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
       Expect::kEmpty},
      {"infinite point", {{1, 0}, {0, 0}, {0, inf}, {1, 1}}, {{0, 1}, {1, 2}, {2, 3}},
       Expect::kEmpty},
      {"NaN point in the outline",
       {{1, 0}, {0, 0}, {0, 1}, {nan, 0.5f}, {1, 1}},
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}},
       Expect::kNotEmpty},
      {"collinear", {{1, 0}, {0, 0}, {2, 0}, {3, 0}}, {{1, 0}, {0, 2}, {2, 3}, {3, 1}},
       Expect::kAny},
      {"crossing constraints",
       {{1, 0}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 0.5f}},
       {{0, 2}, {1, 3}, {0, 1}, {1, 2}, {2, 3}, {3, 0}},
       Expect::kAny},
      {"nearly collinear run",
       {{1, 0}, {0, 0}, {0.25f, 1e-7f}, {0.5f, -1e-7f}, {0.75f, 1e-7f}, {0.5f, 1}},
       {{1, 0}, {0, 5}, {5, 1}, {2, 4}, {4, 3}, {3, 2}},
       Expect::kAny},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = int(c.xy.size());
    // The table is const, so each run hands the triangulator a modifiable copy.
    std::vector<EdgeConstraint> constraints = c.constraints;
    ConstrainedTriangulator triangulator(Vertices(c.xy), constraints, kNormal);
    const std::vector<int> triangles = triangulator.Triangulate();
    if (c.expect != Expect::kAny) {
      EXPECT_EQ(triangles.empty(), c.expect == Expect::kEmpty);
    }
    EXPECT_EQ(triangles.size() % 3, 0u);
    for (const int index : triangles) {
      EXPECT_GE(index, 0);
      EXPECT_LT(index, count);
      // Testing x is enough, because the only NaN in the table is an x coordinate.
      EXPECT_FALSE(std::isnan(c.xy[index].x));
    }
  }
}

// The projection frame comes from the first points that span it, so a first point that
// repeats the next one, is NaN, or differs from the next only along the normal no longer
// collapses a valid outline into nothing; and a result that is empty or lacks a constraint is
// never reported as complete. Small and large (above kLargeTriangulationInput) outlines.
TEST(ConstrainedTriangulatorTest, FirstPointsThatSpanNoFrameAreSkippedAndFailuresAreReported) {
  // kEither leaves it open whether the outline was achieved, but a result reported as complete
  // still goes through the edge and area checks below.
  enum class Expect { kTriangulated, kFailed, kEither };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Takes the leading points by value and appends the star to them, so the point under test has
  // index 0 and the star starts at 1.
  const auto star = [](int count, std::vector<Vector3> before) {
    for (const Vector2& p : Star(count, 21u)) before.emplace_back(p.x, p.y, 0.0f);
    return before;
  };
  // The same count and seed reproduce the star's own first point, which makes the added point an
  // exact duplicate and not merely a close one.
  const Vector2 first = Star(30, 21u)[0];
  const Vector2 firstLarge = Star(2100, 21u)[0];
  const struct {
    const char* name;
    std::vector<Vector3> xyz;
    int loopFirst;  // the outline runs over the points from here on
    bool clockwise;
    Expect expect;
  } cases[] = {
      {"first point duplicated", star(30, {{first.x, first.y, 0}}), 1, true, Expect::kEither},
      {"first point NaN", star(30, {{nan, 0, 0}}), 1, true, Expect::kTriangulated},
      {"first point infinite", star(30, {{inf, 0, 0}}), 1, true, Expect::kFailed},
      {"first two apart along the normal", star(30, {{first.x, first.y, 1}}), 1, true,
       Expect::kTriangulated},
      {"first point NaN, large", star(2100, {{0, nan, 0}}), 1, true, Expect::kTriangulated},
      {"first point duplicated, large", star(2100, {{firstLarge.x, firstLarge.y, 0}}), 1, true,
       Expect::kTriangulated},
      {"all coincident", std::vector<Vector3>(5, Vector3(1, 2, 0)), 0, true, Expect::kFailed},
      {"all collinear", {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}, {2, 2, 0}}, 0, true, Expect::kFailed},
      {"outline wound the wrong way", star(30, {}), 0, false, Expect::kFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MeshVertex> vertices;
    for (const Vector3& p : c.xyz) vertices.emplace_back(p);
    const int count = int(vertices.size());
    // With one point put in front of a star of 30, count is 31 and the loop covers 1 to 30; the
    // extra point stays outside the outline.
    const std::vector<int> loop = Loop(c.loopFirst, count - c.loopFirst);
    std::vector<EdgeConstraint> outline = Outline(vertices, {loop}, {c.clockwise});
    platform::LogCapture log;
    ConstrainedTriangulator triangulator(vertices, outline, kNormal);
    const std::vector<int> triangles = triangulator.Triangulate();
    // Asked after Triangulate, since it tells whether that run's result holds the constraints.
    const bool present = triangulator.ConstraintsPresent();
    // Only point 0 is ever not finite in these cases, so checking it settles whether the warning
    // is due, and its count is 1 at most.
    const bool notFinite = !(std::isfinite(c.xyz[0].x) && std::isfinite(c.xyz[0].y));
    EXPECT_EQ(log.Count(platform::LogLevel::Warning,
                        "Points left out for coordinates that are not finite: 1."),
              notFinite ? 1 : 0);
    if (c.expect != Expect::kEither) {
      EXPECT_EQ(present, c.expect == Expect::kTriangulated);
    }
    for (const int index : triangles) {
      ASSERT_GE(index, 0);
      ASSERT_LT(index, count);
      EXPECT_TRUE(std::isfinite(c.xyz[index].x) && std::isfinite(c.xyz[index].y));
    }
    // A failed run has no outline to measure. The index checks above apply to it all the same.
    if (!present) continue;
    // Reported complete: the whole outline is there and filled.
    std::vector<Vector2> xy;
    // Point 0 is copied even when it is NaN, to keep the indices aligned; neither the loop nor the
    // triangles refer to it then.
    for (const Vector3& p : c.xyz) xy.emplace_back(p.x, p.y);
    const Summary summary = Summarise(triangles, xy, triangulator);
    EXPECT_TRUE(HasEveryEdge(summary, outline));
    const double area = std::abs(SignedArea(xy, loop));
    // The tolerance scales with the area, unlike the fixed one used for the smaller tests.
    EXPECT_NEAR(summary.area, area, 1e-4 * area);
  }
}

TEST(ConstrainedTriangulatorTest, ConstraintsNamingPointsOutsideTheInputAreIgnored) {
  const std::vector<Vector2> xy = Star(20, 8u);
  const std::vector<MeshVertex> vertices = Vertices(xy);
  std::vector<EdgeConstraint> outline = Outline(vertices, {Loop(0, 20)}, {true});
  ConstrainedTriangulator reference(vertices, outline, kNormal);
  const std::vector<int> expected = reference.Triangulate();
  // Without this, two empty results would compare equal and the test would prove nothing.
  ASSERT_FALSE(expected.empty());

  // Indices 20..22 would be the super-triangle corners.
  std::vector<EdgeConstraint> withStrays = outline;
  // One end just past the input, one negative end, both ends past it, and one far beyond. Each is
  // inserted at position 3, so valid outline edges follow the strays and must still be applied.
  for (const EdgeConstraint stray : {EdgeConstraint(0, 20), EdgeConstraint(-1, 3),
                                     EdgeConstraint(21, 22), EdgeConstraint(4, 1000)}) {
    withStrays.insert(withStrays.begin() + 3, stray);
  }
  ConstrainedTriangulator triangulator(vertices, withStrays, kNormal);
  EXPECT_EQ(triangulator.Triangulate(), expected);
}

// Exposes the swap step and the table.
class SwapProbe : public ConstrainedTriangulator {
 public:
  using ConstrainedTriangulator::ConstrainedTriangulator;
  using ConstrainedTriangulator::AddSuperTriangle;
  using ConstrainedTriangulator::ApplyConstraints;
  using ConstrainedTriangulator::ComputeTriangulation;
  using ConstrainedTriangulator::EdgeQueue;
  using ConstrainedTriangulator::FindQuadFromSharedEdge;
  using ConstrainedTriangulator::NormalizeCoordinates;
  using ConstrainedTriangulator::Row;
  using ConstrainedTriangulator::SwapQuadDiagonal;
  using ConstrainedTriangulator::UsedRowCount;
  using ConstrainedTriangulator::VertexTriangles;
  // Edge column c runs from corner c - kE12 to the next corner, modulo 3. For E31 that is (2 + 1)
  // % 3 = 0, from the third corner back to the first.
  static constexpr int kE12 = E12, kE31 = E31, kV1 = V1, kV3 = V3;

  // The tracked edge of row `t`'s column `column`.
  EdgeConstraint EdgeOf(int t, int column) const {
    // The entry in the edge column is the triangle on the other side, which becomes t2; it is
    // negative where there is no neighbour.
    const int* row = Row(t);
    return EdgeConstraint(row[column - kE12], row[(column - kE12 + 1) % 3], t, row[column], column);
  }
  ::testing::AssertionResult IsValid(const EdgeConstraint& e) const {
    // A tracked edge is valid while its t1 row still has, at t1Edge, the neighbour t2 and the
    // corners v1 and v2 in that direction. A swap moves edges between rows and columns, so a
    // record that was not updated fails here.
    const int* row = Row(e.t1);
    if (row[e.t1Edge] != e.t2 || row[e.t1Edge - kE12] != e.v1 ||
        row[(e.t1Edge - kE12 + 1) % 3] != e.v2) {
      return ::testing::AssertionFailure() << e.ToString() << " t1Edge " << e.t1Edge;
    }
    return ::testing::AssertionSuccess();
  }
};

// Swaps change the table in place and later rounds work on the result, so an error left by one
// swap can also surface in a following one.
TEST(ConstrainedTriangulatorTest, SwapKeepsTrackedEdgesAndPutsTheNewDiagonalInE31) {
  std::mt19937 engine(11);
  std::uniform_real_distribution<float> coordinate(0.0f, 1.0f);
  std::vector<Vector2> xy;
  for (int i = 0; i < 40; ++i) xy.emplace_back(coordinate(engine), coordinate(engine));
  std::vector<EdgeConstraint> none;
  SwapProbe probe(Vertices(xy), none, kNormal);
  // The stages are run one by one instead of through Triangulate, so that the table can be
  // inspected and swapped at this point.
  probe.AddSuperTriangle();
  probe.NormalizeCoordinates();
  probe.ComputeTriangulation();
  probe.ApplyConstraints();  // no constraints: only sets up the point-to-triangle table

  int swaps = 0;
  for (int t = 1; t < probe.UsedRowCount(); t += 3) {
    for (int column = SwapProbe::kE12; column <= SwapProbe::kE31; ++column) {
      ConstrainedTriangulator::Quad quad;
      // Columns that yield no quad are passed over, and so are quads that are not convex: there
      // the new diagonal q3-q4 would run outside the quad and the two triangles would overlap.
      if (!probe.FindQuadFromSharedEdge(t, column, quad) ||
          !MathUtils::IsQuadConvex(probe.points[quad.q4].coords, probe.points[quad.q3].coords,
                                   probe.points[quad.q1].coords, probe.points[quad.q2].coords)) {
        continue;
      }
      // Track every edge around the quad, from both sides, split over a queue and a list.
      SwapProbe::EdgeQueue queue;
      std::vector<EdgeConstraint> list;
      // The two triangles of the quad and their up to four outer neighbours. The neighbours matter
      // because their rows name t1 or t2, and a swap can change which of the two lies across an
      // edge.
      for (const int row : {quad.t1, quad.t2, quad.t1L, quad.t1R, quad.t2L, quad.t2R}) {
        if (row < 0) continue;
        for (int c = SwapProbe::kE12; c <= SwapProbe::kE31; ++c) {
          const EdgeConstraint edge = probe.EdgeOf(row, c);
          // The shared diagonal appears once from each triangle. It is left out because the swap
          // removes it, so no record of it could stay valid.
          const bool diagonal = (edge.t1 == quad.t1 && edge.t2 == quad.t2) ||
                                (edge.t1 == quad.t2 && edge.t2 == quad.t1);
          if (diagonal || edge.t2 < 0) continue;
          // Splitting by column parity gives both containers work, since SwapQuadDiagonal has to
          // update the records in each.
          if (c % 2 == 0) {
            queue.Enqueue(edge);
          } else {
            list.push_back(edge);
          }
        }
      }
      probe.SwapQuadDiagonal(quad, &queue, &list, nullptr);
      ++swaps;
      for (const EdgeConstraint& edge : queue.Items()) EXPECT_TRUE(probe.IsValid(edge));
      for (const EdgeConstraint& edge : list) EXPECT_TRUE(probe.IsValid(edge));
      const int* row1 = probe.Row(quad.t1);
      // Corner 3 is q3 and corner 1 is q4, so E31, which joins them, is the new diagonal and has
      // t2 on its other side.
      EXPECT_EQ(row1[SwapProbe::kV3], quad.q3);
      EXPECT_EQ(row1[SwapProbe::kV1], quad.q4);
      EXPECT_EQ(row1[SwapProbe::kE31], quad.t2);
      EXPECT_TRUE(probe.IsValid(EdgeConstraint(quad.q3, quad.q4, quad.t1, quad.t2, SwapProbe::kE31)));
      // The point-to-triangle table must still lead from each corner to a row that contains it; a
      // swap takes q1 and q2 out of one triangle each, which can leave an old entry wrong.
      for (const int q : {quad.q1, quad.q2, quad.q3, quad.q4}) {
        const int* row = probe.Row(probe.VertexTriangles()[q]);
        EXPECT_TRUE(row[0] == q || row[1] == q || row[2] == q) << "point " << q;
      }
    }
  }
  // Guards against a run in which nearly every quad was skipped and the checks above hardly ran.
  EXPECT_GT(swaps, 10);
}

TEST(ConstrainedTriangulatorTest, QuadTextForm) {
  // The values are the corners q1 to q4, then t1 and t2, then the four outer neighbours, which do
  // not appear in the text.
  const ConstrainedTriangulator::Quad quad{1, 2, 3, 4, 10, 11, 0, 0, 0, 0};
  EXPECT_EQ(quad.ToString(), "T10/T11 (V1,V2,V3,V4)");
}

}  // namespace
}  // namespace fracture
