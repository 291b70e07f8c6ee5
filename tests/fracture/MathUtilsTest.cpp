/*
 * Checks the line, segment and plane predicates of MathUtils and Vector3Extensions on small inputs
 * whose answers can be worked out by hand, mostly at the boundary between yes and no. The two
 * larger tests walk a table of cases, and SCOPED_TRACE puts the row's name into a failure message.
 * The expected values fix which boundaries are inclusive, so changing a comparison or tolerance in
 * a predicate can show up here as a named row.
 */
#include "fracture/MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fracture/Vector3Extensions.h"

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;

// The segment runs from a to b, the plane passes through p0 with normal n, and s is the fraction
// of the way from a to b.
struct PlaneCase {
  const char* name;
  Vector3 a, b, n, p0;
  bool hit;
  float s;  // expected parameter; NaN = any non-finite value
};

TEST(MathUtilsTest, LinePlaneIntersectionAcceptsBothEndsAndRejectsParallelAndDegenerate) {
  const float nan = std::nanf("");
  const PlaneCase cases[] = {
      {"middle", {0, -1, 0}, {0, 1, 0}, {0, 1, 0}, {5, 0, 5}, true, 0.5f},
      {"start on plane", {0, 0, 0}, {0, 2, 0}, {0, 1, 0}, {0, 0, 0}, true, 0.0f},
      {"end on plane", {0, -2, 0}, {0, 0, 0}, {0, 3, 0}, {0, 0, 0}, true, 1.0f},
      {"unnormalised oblique normal", {0, 0, 0}, {4, 0, 0}, {2, 2, 0}, {1, 0, 0}, true, 0.25f},
      {"beyond the end", {0, 1, 0}, {0, 2, 0}, {0, 1, 0}, {0, 0, 0}, false, -1.0f},
      {"parallel off the plane", {0, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, false, nan},
      {"parallel in the plane", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, false, nan},
      {"degenerate segment", {0, -1e-6f, 0}, {0, 1e-6f, 0}, {0, 1, 0}, {0, 0, 0}, false, 0.0f},
      {"zero normal", {0, -1, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, false, 0.0f},
  };
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both outputs start at 7, which no row expects, so a call that returns without writing them
    // fails.
    Vector3 x(7.0f);
    float s = 7.0f;
    EXPECT_EQ(MathUtils::LinePlaneIntersection(c.a, c.b, c.n, c.p0, x, s), c.hit);
    if (std::isnan(c.s)) {
      EXPECT_FALSE(std::isfinite(s));
    } else {
      EXPECT_FLOAT_EQ(s, c.s);
    }
    // The oblique row has s = dot(n, p0 - a) / dot(n, b - a) = 2 / 8 = 0.25, hence the point (1,
    // 0, 0). A miss must zero the point even when s is finite, as with -1 beyond the end.
    const Vector3 expected = c.hit ? c.a + (c.b - c.a) * c.s : Vector3(0.0f);
    EXPECT_FLOAT_EQ(x.x, expected.x);
    EXPECT_FLOAT_EQ(x.y, expected.y);
    EXPECT_FLOAT_EQ(x.z, expected.z);
  }
}

struct SegmentCase {
  const char* name;
  Vector2 a1, a2, b1, b2;
  bool intersect;   // LinesIntersect
  bool quadConvex;  // IsQuadConvex (shared end points count)
};

TEST(MathUtilsTest, SegmentTestsDifferOnlyInSharedEndPoints) {
  const SegmentCase cases[] = {
      {"proper crossing", {0, 0}, {1, 1}, {0, 1}, {1, 0}, true, true},
      {"shared end point", {0, 0}, {1, 1}, {1, 1}, {2, 0}, false, true},
      {"end points 0.000001 apart", {0, 0}, {1, 1}, {1.000001f, 1}, {2, 0}, false, true},
      {"end points 0.001 apart", {0, 0}, {1, 1}, {1.001f, 1}, {2, 0}, false, false},
      {"disjoint", {0, 0}, {1, 0}, {0, 1}, {1, 2}, false, false},
      {"disjoint on one line", {0, 0}, {1, 0}, {2, 0}, {3, 0}, true, true},
      {"overlapping on one line", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true, true},
      {"end touching the other's middle", {0, 0}, {2, 0}, {1, 0}, {1, 1}, true, true},
      {"would cross if extended", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false, false},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Collinear segments expect true even with a gap between them, as for 0..1 and 2..3 on the x
    // axis, so true does not prove a common point.
    EXPECT_EQ(MathUtils::LinesIntersect(c.a1, c.a2, c.b1, c.b2), c.intersect);
    EXPECT_EQ(MathUtils::IsQuadConvex(c.a1, c.a2, c.b1, c.b2), c.quadConvex);
    // Swapping the two segments does not change either answer.
    EXPECT_EQ(MathUtils::LinesIntersect(c.b1, c.b2, c.a1, c.a2), c.intersect);
  }
}

TEST(MathUtilsTest, RightSideOfLineIncludesTheLine) {
  const Vector2 a{0, 0}, b{1, 0};
  EXPECT_TRUE(MathUtils::IsPointOnRightSideOfLine(a, b, {0.5f, -1.0f}));
  // x = 3 lies past b, so the line counts as unbounded.
  EXPECT_TRUE(MathUtils::IsPointOnRightSideOfLine(a, b, {3.0f, 0.0f}));
  EXPECT_FALSE(MathUtils::IsPointOnRightSideOfLine(a, b, {0.5f, 1.0f}));
}

TEST(MathUtilsTest, AbovePlaneIncludesThePlaneAndIgnoresNormalLength) {
  const Vector3 origin{1, 1, 1};
  const Vector3 normal{0, 5, 0};
  EXPECT_TRUE(Vector3Extensions::IsAbovePlane({9, 2, -4}, normal, origin));
  EXPECT_TRUE(Vector3Extensions::IsAbovePlane({9, 1, -4}, normal, origin));
  EXPECT_FALSE(Vector3Extensions::IsAbovePlane({1, 0.999f, 1}, normal, origin));
  EXPECT_FALSE(Vector3Extensions::IsAbovePlane({1, 2, 1}, -normal, origin));
}

}  // namespace
}  // namespace fracture
