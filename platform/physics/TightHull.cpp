#include "platform/physics/TightHull.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

void TightHull::Seal() {
  const int count = getNumPoints();
  padded_ = (count + 3) / 4 * 4;
  split_.assign(std::size_t(3 * padded_), 0.0f);
  const btVector3* points = getUnscaledPoints();
  for (int i = 0; i < padded_; ++i) {
    const btVector3& p = points[i < count ? i : 0];
    for (int axis = 0; axis < 3; ++axis) split_[std::size_t(axis * padded_ + i)] = p[axis];
  }
}

int TightHull::FarthestIndex(const btVector3& direction) const {
  const btVector3* points = getUnscaledPoints();
  const int count = getNumPoints();
  if (count == 0) return 0;
  const btVector3 d = direction * getLocalScaling();
  int best = 0;
#if defined(__SSE2__)
  if (padded_ >= count && padded_ > 0) {
    const float* xs = split_.data();
    const float* ys = xs + padded_;
    const float* zs = ys + padded_;
    const __m128 dx = _mm_set1_ps(d.x()), dy = _mm_set1_ps(d.y()), dz = _mm_set1_ps(d.z());
    __m128 most = _mm_set1_ps(-BT_LARGE_FLOAT);
    __m128i index = _mm_setzero_si128();
    __m128i lane = _mm_set_epi32(3, 2, 1, 0);
    const __m128i four = _mm_set1_epi32(4);
    for (int i = 0; i < padded_; i += 4) {
      const __m128 along = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(xs + i), dx), _mm_mul_ps(_mm_loadu_ps(ys + i), dy)),
                                      _mm_mul_ps(_mm_loadu_ps(zs + i), dz));
      const __m128 further = _mm_cmpgt_ps(along, most);
      most = _mm_max_ps(along, most);
      index = _mm_or_si128(_mm_and_si128(_mm_castps_si128(further), lane),
                           _mm_andnot_si128(_mm_castps_si128(further), index));
      lane = _mm_add_epi32(lane, four);
    }
    alignas(16) float values[4];
    alignas(16) int indices[4];
    _mm_store_ps(values, most);
    _mm_store_si128(reinterpret_cast<__m128i*>(indices), index);
    // The best of the four lanes; on a tie the earlier point.
    float top = values[0];
    best = indices[0];
    for (int k = 1; k < 4; ++k) {
      if (values[k] > top || (values[k] == top && indices[k] < best)) top = values[k], best = indices[k];
    }
    return best < count ? best : 0;  // a padding copy of the first point
  }
#endif
  btScalar most = points[0].dot(d);
  for (int i = 1; i < count; ++i) {
    const btScalar along = points[i].dot(d);
    if (along > most) most = along, best = i;
  }
  return best;
}

void TightHull::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
  const btMatrix3x3& basis = t.getBasis();
  // Unturned, the cached local box is already the points' box.
  if (basis == btMatrix3x3::getIdentity()) return btConvexHullShape::getAabb(t, aabbMin, aabbMax);
  const btVector3* points = getUnscaledPoints();
  const btVector3& scale = getLocalScaling();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (int i = 0; i < getNumPoints(); ++i) {
    const btVector3 p = basis * (points[i] * scale);
    lo.setMin(p);
    hi.setMax(p);
  }
  const btVector3 margin(getMargin(), getMargin(), getMargin());
  aabbMin = t.getOrigin() + lo - margin;
  aabbMax = t.getOrigin() + hi + margin;
}

}  // namespace platform
