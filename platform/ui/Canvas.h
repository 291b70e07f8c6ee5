#pragma once
// The root of a UI: its descendants with a RectTransform are laid out in canvas units of the
// reference resolution (1080 x 1920 by default) and scaled to the window, so a phone-shaped HUD
// keeps its places at any window size. Canvases draw in `sortingOrder`, higher on top.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/ui/UiRect.h"

namespace platform {

/// How the canvas follows the window: blend the width and height ratios by matchWidthOrHeight,
/// or Expand, which takes the smaller ratio so the whole reference rect always fits in the window
/// (a phone layout stays whole in a landscape window; the spare room is added at the sides).
enum class CanvasScaleMode { MatchWidthOrHeight, Expand };

class Canvas : public Component {
 public:
  Vector2 referenceResolution{1080.0f, 1920.0f};
  CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;  ///< 0 scales with the width, 1 with the height
  int sortingOrder = 0;
  /// Lay out inside SafeArea (above a bottom banner); off for what is drawn over the strips.
  bool fitSafeArea = true;

  /// Pixels per canvas unit at the current screen size.
  float scaleFactor() const;
  /// The canvas in canvas units (origin at the bottom left of the window): the whole window, or
  /// with fitSafeArea the part of it between the SafeArea strips.
  UiRect canvasRect() const;

  void OnEnable() override;
  void OnDisable() override;
  void Visit(Visitor& v) override {
    v.Field("referenceResolution", referenceResolution);
    v.Field("scaleMode", scaleMode);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("sortingOrder", sortingOrder);
    v.Field("fitSafeArea", fitSafeArea);
  }

  /// Enabled canvases on active objects, in the order they were enabled.
  static const std::vector<Canvas*>& Active() { return active_; }
  static void ResetStatics() { active_.clear(); }

 private:
  static inline std::vector<Canvas*> active_;
};

inline const bool kCanvasStatics = RegisterStatics("Canvas", &Canvas::ResetStatics);

}  // namespace platform
