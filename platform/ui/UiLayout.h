#pragma once
// The layout pass: walks every active canvas (lowest sortingOrder first) and its descendants in
// sibling order, resolves each RectTransform against its parent element, and lists the elements
// in drawing order (later ones are drawn on top and hit first). Objects without a RectTransform
// pass their parent's rect on. Inactive objects and their subtrees are skipped.

#include <vector>

#include "platform/ui/UiRect.h"

namespace platform {

class GameObject;
class RectTransform;
class Canvas;
class Image;
class TextLabel;
class Button;

struct UiElement {
  GameObject* object = nullptr;
  RectTransform* rectTransform = nullptr;
  Image* image = nullptr;
  TextLabel* label = nullptr;
  Button* button = nullptr;
  UiRect pixels;       ///< window pixels, y up
  float scale = 1.0f;  ///< pixels per canvas unit of its canvas
  bool raycastTarget = false;
};

class UiLayout {
 public:
  /// Lays out every active canvas for the current Screen size.
  static void Update();
  /// Elements of the last pass in drawing order.
  static const std::vector<UiElement>& Elements() { return elements_; }
  /// The topmost raycast target under `pixel` (window pixels, y up), or null.
  static const UiElement* HitTest(const Vector2& pixel);
  static void ResetStatics() { elements_.clear(); }

 private:
  static void Walk(GameObject& object, const UiRect& parent, float scale);
  static inline std::vector<UiElement> elements_;
  static inline std::vector<Canvas*> canvases_;
};

}  // namespace platform
