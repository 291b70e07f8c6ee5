#pragma once
// Rect layout math of the UI: rectangles with the origin at the bottom left and y up, anchors
// and pivots as fractions of the parent, and the canvas scale.

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace platform {

struct UiRect {
  Vector2 min{0.0f};
  Vector2 max{0.0f};

  Vector2 size() const { return max - min; }
  Vector2 center() const { return (min + max) * 0.5f; }
  bool Contains(const Vector2& point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
  UiRect Scaled(float factor) const { return {min * factor, max * factor}; }
};

/// The rect of an element inside `parent`: its anchors are fractions of the parent's rect (equal
/// anchors pin a point, different ones stretch), `sizeDelta` is its size beyond the anchored
/// span, `anchoredPosition` moves its pivot from the anchor point (the pivot-weighted point
/// between the anchors), and `pivot` is the fraction of its own rect that sits there.
inline UiRect ResolveRect(const UiRect& parent, const Vector2& anchorMin, const Vector2& anchorMax,
                          const Vector2& pivot, const Vector2& anchoredPosition,
                          const Vector2& sizeDelta) {
  const Vector2 parentSize = parent.size();
  const Vector2 anchorLo = parent.min + parentSize * anchorMin;
  const Vector2 anchorHi = parent.min + parentSize * anchorMax;
  const Vector2 size = (anchorHi - anchorLo) + sizeDelta;
  const Vector2 pivotPoint = anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition;
  const Vector2 min = pivotPoint - size * pivot;
  return {min, min + size};
}

/// Pixels per canvas unit for a screen: the width ratio and the height ratio to the reference
/// resolution, blended in log space by `matchWidthOrHeight` (0 follows the width, 1 the height),
/// so a canvas keeps its proportions whichever way the window is stretched.
inline float CanvasScaleFactor(const Vector2& screenPixels, const Vector2& referenceResolution,
                               float matchWidthOrHeight) {
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenPixels.x <= 0.0f ||
      screenPixels.y <= 0.0f)
    return 1.0f;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(screenPixels.x / referenceResolution.x);
  const float logHeight = std::log2(screenPixels.y / referenceResolution.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace platform
