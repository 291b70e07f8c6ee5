/*
 * Turns the window size into a canvas scale and rectangle. Both are worked out from Screen on each
 * call, with no cached copy. Enabling and disabling a canvas keeps the shared active list current.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/render/Screen.h"
#include "platform/ui/SafeArea.h"

namespace platform {

float Canvas::scaleFactor() const {
  // A 1920 x 1080 window with the 1080 x 1920 reference gives ratios of about 1.78 and 0.56; 0.56
  // wins.
  if (scaleMode == CanvasScaleMode::Expand && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f &&
      Screen::width > 0 && Screen::height > 0)
    return std::min(static_cast<float>(Screen::width) / referenceResolution.x,
                    static_cast<float>(Screen::height) / referenceResolution.y);
  return CanvasScaleFactor(Vector2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)),
                           referenceResolution, matchWidthOrHeight);
}

UiRect Canvas::canvasRect() const {
  const float scale = scaleFactor();
  const Vector2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
  if (!fitSafeArea) return {Vector2(0.0f), screen / scale};
  const float bottom = std::clamp(SafeArea::bottomPixels, 0.0f, screen.y);
  // With bottom as the lower bound, strips taller than the window give an empty rect, not an
  // inverted one.
  const float top = std::clamp(screen.y - SafeArea::topPixels, bottom, screen.y);
  return {Vector2(0.0f, bottom) / scale, Vector2(screen.x, top) / scale};
}

void Canvas::OnEnable() {
  if (std::find(active_.begin(), active_.end(), this) == active_.end()) active_.push_back(this);
}

void Canvas::OnDisable() { std::erase(active_, this); }

}  // namespace platform
