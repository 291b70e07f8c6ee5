/*
 * Answers two questions about a convex hull, the farthest point along a direction and the box
 * around the turned hull, by running over all its points. Seal copies the points into split_, with
 * all x first, then all y, then all z, so that SSE2 can take four points at a time. Both queries
 * use that copy only if it has room for every point, and otherwise read the hull's own points one
 * by one. Seal must therefore run once the points are in place, and again after they change.
 */
#include "platform/physics/TightHull.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

void TightHull::Seal() {
  // The tag occupies the shape's user index, so that index cannot hold anything else.
  setUserIndex(kTag);
  const int count = getNumPoints();
  // Rounds up to a multiple of four: 10 points give 12 slots per axis and 36 floats, with y
  // starting at 12 and z at 24.
  padded_ = (count + 3) / 4 * 4;
  split_.assign(std::size_t(3 * padded_), 0.0f);
  const btVector3* points = getUnscaledPoints();
  for (int i = 0; i < padded_; ++i) {
    // Slots past the end repeat point 0, which cannot change a maximum or minimum; zeros would act
    // as an extra point at the origin.
    const btVector3& p = points[i < count ? i : 0];
    for (int axis = 0; axis < 3; ++axis) split_[std::size_t(axis * padded_ + i)] = p[axis];
  }
}

int TightHull::FarthestIndex(const btVector3& direction) const {
  const btVector3* points = getUnscaledPoints();
  const int count = getNumPoints();
  if (count == 0) return 0;
  // Scaling the direction once equals scaling every point. With scale (2, 1, 1), direction (1, 1,
  // 0) becomes (2, 1, 0), and point (3, 4, 0) gives 10, as (6, 4, 0) does along the original
  // direction.
  const btVector3 d = direction * getLocalScaling();
  int best = 0;
#if defined(__SSE2__)
  if (padded_ >= count && padded_ > 0) {
    const float* xs = split_.data();
    const float* ys = xs + padded_;
    const float* zs = ys + padded_;
    const __m128 dx = _mm_set1_ps(d.x()), dy = _mm_set1_ps(d.y()), dz = _mm_set1_ps(d.z());
    // Two running bests, over alternate groups of four, so that each comparison need not wait
    // for the one before; merged lane by lane, the earlier point winning ties.
    __m128 most[2] = {_mm_set1_ps(-BT_LARGE_FLOAT), _mm_set1_ps(-BT_LARGE_FLOAT)};
    __m128i index[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
    __m128i lane = _mm_set_epi32(3, 2, 1, 0);
    const __m128i four = _mm_set1_epi32(4);
    for (int i = 0; i < padded_; i += 4) {
      const __m128 along = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(xs + i), dx), _mm_mul_ps(_mm_loadu_ps(ys + i), dy)),
                                      _mm_mul_ps(_mm_loadu_ps(zs + i), dz));
      const int k = (i >> 2) & 1;
      // Compared before most[k] is updated, since the mask also picks the index. The strict test
      // keeps the earlier point on a tie.
      const __m128 further = _mm_cmpgt_ps(along, most[k]);
      most[k] = _mm_max_ps(along, most[k]);
      index[k] = _mm_or_si128(_mm_and_si128(_mm_castps_si128(further), lane),
                              _mm_andnot_si128(_mm_castps_si128(further), index[k]));
      lane = _mm_add_epi32(lane, four);
    }
    const __m128 tie = _mm_and_ps(_mm_cmpeq_ps(most[1], most[0]),
                                  _mm_castsi128_ps(_mm_cmplt_epi32(index[1], index[0])));
    const __m128 later = _mm_or_ps(_mm_cmpgt_ps(most[1], most[0]), tie);
    const __m128 most0 = _mm_max_ps(most[0], most[1]);
    const __m128i index0 = _mm_or_si128(_mm_and_si128(_mm_castps_si128(later), index[1]),
                                        _mm_andnot_si128(_mm_castps_si128(later), index[0]));
    alignas(16) float values[4];
    alignas(16) int indices[4];
    _mm_store_ps(values, most0);
    _mm_store_si128(reinterpret_cast<__m128i*>(indices), index0);
    // The best of the four lanes; on a tie the earlier point.
    float top = values[0];
    best = indices[0];
    for (int k = 1; k < 4; ++k) {
      if (values[k] > top || (values[k] == top && indices[k] < best)) top = values[k], best = indices[k];
    }
    return best < count ? best : 0;  // a padding copy of the first point
  }
#endif
  // Used without SSE2 or when split_ is too short; the strict test below again keeps the earliest
  // of equal points.
  btScalar most = points[0].dot(d);
  for (int i = 1; i < count; ++i) {
    const btScalar along = points[i].dot(d);
    if (along > most) most = along, best = i;
  }
  return best;
}

// Bounds the turned points rather than the turned local box, which is looser. For points at ±1 on
// x and y, a 45° turn about z gives a half-width of 0.707, where the turned box would give 1.414.
void TightHull::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
  const btMatrix3x3& basis = t.getBasis();
  // Unturned, the cached local box is already the points' box.
  if (basis == btMatrix3x3::getIdentity()) return btConvexHullShape::getAabb(t, aabbMin, aabbMax);
  const btVector3& scale = getLocalScaling();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
#if defined(__SSE2__)
  if (padded_ >= getNumPoints() && padded_ > 0) {
    // Each world axis at a time, four points at a time; the padding repeats a real point.
    const float* xs = split_.data();
    const float* ys = xs + padded_;
    const float* zs = ys + padded_;
    for (int axis = 0; axis < 3; ++axis) {
      // A point's world coordinate is the basis row dotted with the scaled point, so the scale can
      // go into the row once for all points.
      const btVector3 row = basis[axis] * scale;
      const __m128 rx = _mm_set1_ps(row.x()), ry = _mm_set1_ps(row.y()), rz = _mm_set1_ps(row.z());
      __m128 least = _mm_set1_ps(BT_LARGE_FLOAT), most = _mm_set1_ps(-BT_LARGE_FLOAT);
      for (int i = 0; i < padded_; i += 4) {
        const __m128 along = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(xs + i), rx), _mm_mul_ps(_mm_loadu_ps(ys + i), ry)),
                                        _mm_mul_ps(_mm_loadu_ps(zs + i), rz));
        least = _mm_min_ps(least, along);
        most = _mm_max_ps(most, along);
      }
      alignas(16) float low[4], high[4];
      _mm_store_ps(low, least);
      _mm_store_ps(high, most);
      lo[axis] = std::min(std::min(low[0], low[1]), std::min(low[2], low[3]));
      hi[axis] = std::max(std::max(high[0], high[1]), std::max(high[2], high[3]));
    }
  } else
#endif
  {
    const btVector3* points = getUnscaledPoints();
    for (int i = 0; i < getNumPoints(); ++i) {
      const btVector3 p = basis * (points[i] * scale);
      lo.setMin(p);
      hi.setMax(p);
    }
  }
  // The points exclude the margin, so it is added once per side, along the world axes after
  // turning.
  const btVector3 margin(getMargin(), getMargin(), getMargin());
  aabbMin = t.getOrigin() + lo - margin;
  aabbMax = t.getOrigin() + hi + margin;
}

}  // namespace platform
