/*
 * Tells whether 2D points lie within an outline by looking only at segments near the point's
 * height. The constructor files segment numbers under horizontal bands in one flat list, and a
 * query walks its own band's stretch of that list, flipping a flag at each crossing. Both go
 * through BandOf with the same origin, height and count; as its result never falls when y rises, a
 * segment spanning the point's height is always found in the point's band.
 */
#include "fracture/EvenOddFill.h"

#include <algorithm>
#include <cmath>

namespace fracture::internal {

namespace {

// Band of height y, clamped into the bands (NaN gives band 0).
int BandOf(double y, double yMin, double height, int count) {
  const double at = (y - yMin) / height;
  if (!(at >= 0.0)) return 0;
  // Checked before the cast, since converting a double too large for int is undefined. The topmost
  // y can land on count itself: with yMin 0, height 0.5 and 4 bands, y = 2 gives 4 and goes into
  // band 3.
  if (at >= static_cast<double>(count)) return count - 1;
  return static_cast<int>(at);
}

}  // namespace

EvenOddFill::EvenOddFill(std::span<const platform::Vector2> segments)
    : ends_(segments.begin(), segments.end() - static_cast<std::ptrdiff_t>(segments.size() % 2)) {
  const int count = static_cast<int>(ends_.size() / 2);
  if (count == 0) return;
  double yMax = -INFINITY;
  yMin_ = INFINITY;
  for (const platform::Vector2& p : ends_) {
    if (!std::isfinite(p.y)) continue;
    yMin_ = std::min(yMin_, static_cast<double>(p.y));
    yMax = std::max(yMax, static_cast<double>(p.y));
  }
  if (!(yMax >= yMin_)) {
    yMin_ = 0.0;
    yMax = 1.0;
  }
  // Halving the bands at most log2(count) times keeps the entries within the limit: with one
  // band every segment takes one entry.
  const long long limit = static_cast<long long>(kBandEntriesPerSegment) * count + 64;
  // For 100 segments that each span the full height the limit is 1664: 100, 50 and 25 bands would
  // take 10000, 5000 and 2500 entries, so 12 bands with 1200 are kept.
  for (bandCount_ = count;; bandCount_ = std::max(1, bandCount_ / 2)) {
    // The floor avoids a division by zero in BandOf when all heights are equal.
    bandHeight_ = std::max((yMax - yMin_) / bandCount_, 1e-300);
    long long entries = 0;
    for (int s = 0; s < count && entries <= limit; ++s) {
      const double y0 = ends_[2 * s].y, y1 = ends_[2 * s + 1].y;
      entries += BandOf(std::max(y0, y1), yMin_, bandHeight_, bandCount_) -
                 BandOf(std::min(y0, y1), yMin_, bandHeight_, bandCount_) + 1;
    }
    if (entries <= limit || bandCount_ == 1) break;
  }
  bandStart_.assign(static_cast<std::size_t>(bandCount_) + 1, 0);
  const auto span = [&](int s, int& lo, int& hi) {
    const double y0 = ends_[2 * s].y, y1 = ends_[2 * s + 1].y;
    lo = BandOf(std::min(y0, y1), yMin_, bandHeight_, bandCount_);
    hi = BandOf(std::max(y0, y1), yMin_, bandHeight_, bandCount_);
  };
  for (int s = 0; s < count; ++s) {
    int lo = 0, hi = 0;
    span(s, lo, hi);
    // Counted one slot up, so that the running sum below yields starts: bands with 2, 0 and 3
    // entries give 0, 2, 2, 5.
    for (int b = lo; b <= hi; ++b) ++bandStart_[static_cast<std::size_t>(b) + 1];
  }
  for (int b = 0; b < bandCount_; ++b) bandStart_[b + 1] += bandStart_[b];
  bandSegments_.resize(static_cast<std::size_t>(bandStart_[bandCount_]));
  std::vector<int> fill(bandStart_.begin(), bandStart_.end() - 1);
  for (int s = 0; s < count; ++s) {
    int lo = 0, hi = 0;
    span(s, lo, hi);
    for (int b = lo; b <= hi; ++b) bandSegments_[static_cast<std::size_t>(fill[b]++)] = s;
  }
}

bool EvenOddFill::IsInside(const platform::Vector2& point) const {
  if (bandCount_ == 0) return false;
  const double px = point.x, py = point.y;
  const int band = BandOf(py, yMin_, bandHeight_, bandCount_);
  bool inside = false;
  for (int e = bandStart_[band]; e < bandStart_[band + 1]; ++e) {
    const int s = bandSegments_[static_cast<std::size_t>(e)];
    const double ax = ends_[2 * s].x, ay = ends_[2 * s].y;
    const double bx = ends_[2 * s + 1].x, by = ends_[2 * s + 1].y;
    // Half-open in y, so a ray through a shared end counts that end once.
    if ((ay > py) == (by > py)) continue;
    // The ends lie on different sides of py here, so by - ay is not zero.
    const double x = ax + (py - ay) * (bx - ax) / (by - ay);
    if (x > px) inside = !inside;
  }
  return inside;
}

}  // namespace fracture::internal
