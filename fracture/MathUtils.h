#pragma once
// Pure geometric predicates shared by the slicer and the triangulators. The segment tests are
// defined inline: the constrained triangulator calls them for every edge it walks across.

#include "platform/math/Math.h"

namespace fracture::MathUtils {

/// Squared distance below which two points count as one, and below which a segment or a normal
/// counts as degenerate (a distance of about 0.00001).
inline constexpr float kCoincidenceTolerance = 1e-10f;

/// Intersection of segment a-b with the plane through p0 with normal n (any length). On success
/// `x` is the crossing point and `s` its parameter along a -> b, both ends included (0 <= s <= 1).
/// On rejection `x` is zero; `s` keeps the computed parameter (0 for a degenerate segment or normal;
/// infinite or NaN for a segment parallel to the plane).
bool LinePlaneIntersection(const platform::Vector3& a, const platform::Vector3& b,
                           const platform::Vector3& n, const platform::Vector3& p0,
                           platform::Vector3& x, float& s);

/// Common body of LinesIntersect and IsQuadConvex. The sign tests are inclusive, so touching
/// segments intersect, and so do any two segments on one line (overlapping or not). When an end of
/// one segment lies within the tolerance of an end of the other, the answer is
/// `includeSharedEndpoints`.
inline bool LinesIntersectInternal(const platform::Vector2& a1, const platform::Vector2& a2,
                                   const platform::Vector2& b1, const platform::Vector2& b2,
                                   bool includeSharedEndpoints) {
  // The answer is `includeSharedEndpoints` when an end of one segment lies on an end of the
  // other, else whether the sign tests find a crossing. All the tests are pure, so their order is
  // free: the sign tests come first, and the four distances are only needed when they can change
  // the answer (a crossing when shared ends do not count, no crossing when they do).
  const auto cross = [](const platform::Vector2& u, const platform::Vector2& v) {
    return u.x * v.y - u.y * v.x;
  };
  const auto squaredDistance = [](const platform::Vector2& p, const platform::Vector2& q) {
    const platform::Vector2 d = p - q;
    return d.x * d.x + d.y * d.y;
  };
  const auto sharesAnEnd = [&] {
    return squaredDistance(a1, b1) < kCoincidenceTolerance ||
           squaredDistance(a1, b2) < kCoincidenceTolerance ||
           squaredDistance(a2, b1) < kCoincidenceTolerance ||
           squaredDistance(a2, b2) < kCoincidenceTolerance;
  };
  // Both sign tests are evaluated and combined bitwise: which way they go is data, and a
  // mispredicted branch costs more than the few products it would skip.
  const platform::Vector2 b = b2 - b1;
  const float d1 = cross(a1 - b1, b);
  const float d2 = cross(a2 - b1, b);
  const float e1 = (a2.y - a1.y) * (b1.x - a1.x) - (a2.x - a1.x) * (b1.y - a1.y);
  const float e2 = (a2.y - a1.y) * (b2.x - a1.x) - (a2.x - a1.x) * (b2.y - a1.y);
  const bool straddlesB = ((d1 >= 0.0f) & (d2 <= 0.0f)) | ((d1 <= 0.0f) & (d2 >= 0.0f));
  const bool straddlesA = ((e1 >= 0.0f) & (e2 <= 0.0f)) | ((e1 <= 0.0f) & (e2 >= 0.0f));
  const bool crossing = straddlesB & straddlesA;
  return crossing ? (includeSharedEndpoints || !sharesAnEnd())
                  : (includeSharedEndpoints && sharesAnEnd());
}

/// Do segments a1-a2 and b1-b2 intersect? Shared end points do not count.
inline bool LinesIntersect(const platform::Vector2& a1, const platform::Vector2& a2,
                           const platform::Vector2& b1, const platform::Vector2& b2) {
  return LinesIntersectInternal(a1, a2, b1, b2, false);
}

/// The same test with shared end points counting; applied to the two diagonals of a quad it tells
/// whether the quad is convex.
inline bool IsQuadConvex(const platform::Vector2& a1, const platform::Vector2& a2,
                         const platform::Vector2& b1, const platform::Vector2& b2) {
  return LinesIntersectInternal(a1, a2, b1, b2, true);
}

/// Does c lie on the right of the line from a to b, or on it?
inline bool IsPointOnRightSideOfLine(const platform::Vector2& a, const platform::Vector2& b,
                                     const platform::Vector2& c) {
  return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) <= 0.0f;
}

}  // namespace fracture::MathUtils
