#pragma once
// Point-in-region tests by the even-odd rule against a set of 2D segments: a point is inside when
// a ray from it towards +x crosses an odd number of segments. It fills the cap of an outline that
// crosses itself (overlapping shells), where the orientation of the outline cannot say which side
// is inside.

#include <span>
#include <vector>

#include "platform/math/Math.h"

namespace fracture::internal {

class EvenOddFill {
 public:
  /// Segments `segments[2k]` - `segments[2k + 1]`. The segments are sorted into horizontal bands
  /// (as many bands as segments), each segment into every band its height spans; should that
  /// exceed kBandEntriesPerSegment entries per segment (outlines that many horizontal lines
  /// cross far more often than a few times), the bands are halved until it does not, so building
  /// costs O(segments) and a query O(segments crossing its band).
  explicit EvenOddFill(std::span<const platform::Vector2> segments);

  bool IsInside(const platform::Vector2& point) const;

 private:
  static constexpr int kBandEntriesPerSegment = 16;

  std::vector<platform::Vector2> ends_;  ///< two per segment
  double yMin_ = 0.0;
  double bandHeight_ = 1.0;
  int bandCount_ = 0;
  std::vector<int> bandStart_;  ///< per band: first entry in bandSegments_, then the end
  std::vector<int> bandSegments_;
};

}  // namespace fracture::internal
