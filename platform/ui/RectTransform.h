#pragma once
// Where a UI element sits: anchors and pivot relative to the parent element (or the canvas),
// its offset and size in canvas units (the 1080 x 1920 reference). The layout pass of UiSystem
// writes the resolved rects each frame; they are valid for the rest of that frame.

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

namespace platform {

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0.0f};  ///< canvas units from the anchor point to the pivot
  Vector2 sizeDelta{100.0f, 100.0f};  ///< canvas units added to the anchored span

  /// Pins the element to one point of its parent, e.g. Anchor({0, 1}) for the top left corner;
  /// the pivot goes to the same corner so `anchoredPosition` is an inset.
  void Anchor(const Vector2& point) {
    anchorMin = anchorMax = pivot = point;
  }
  /// Stretches over the whole parent with the given margins (canvas units).
  void Stretch(float margin = 0.0f) {
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    pivot = Vector2(0.5f);
    anchoredPosition = Vector2(0.0f);
    sizeDelta = Vector2(-2.0f * margin);
  }

  /// Resolved by the last layout pass: canvas units, and window pixels (y up).
  const UiRect& rect() const { return rect_; }
  const UiRect& screenRect() const { return screenRect_; }
  void SetResolved(const UiRect& canvasRect, const UiRect& pixels) {
    rect_ = canvasRect;
    screenRect_ = pixels;
  }

  void Visit(Visitor& v) override {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
  }

 private:
  UiRect rect_;
  UiRect screenRect_;
};

}  // namespace platform
