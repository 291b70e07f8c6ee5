/*
 * Rebuilds the flat element list that drawing and pointer tests share. Update orders the canvases
 * and Walk descends from them, adding parents before their children; HitTest reads the same list
 * backwards. Pointers from Elements or HitTest hold only until the next Update, which clears the
 * list.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace platform {

void UiLayout::Update() {
  elements_.clear();
  // Sorts a copy, leaving the active list's own order alone; the stable sort keeps that order
  // between canvases of equal sortingOrder.
  canvases_.assign(Canvas::Active().begin(), Canvas::Active().end());
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* canvas : canvases_) {
    if (!canvas->isActiveAndEnabled()) continue;
    const float scale = canvas->scaleFactor();
    const UiRect whole = canvas->canvasRect();
    for (Transform* child : canvas->transform()->children()) Walk(*child->gameObject(), whole, scale);
  }
}

void UiLayout::Walk(GameObject& object, const UiRect& parent, float scale) {
  if (!object.activeInHierarchy()) return;
  UiRect rect = parent;
  if (auto* rectTransform = object.GetComponent<RectTransform>()) {
    rect = ResolveRect(parent, rectTransform->anchorMin, rectTransform->anchorMax,
                       rectTransform->pivot, rectTransform->anchoredPosition,
                       rectTransform->sizeDelta);
    // The component gets canvas units and pixels: at scale 0.5, a width of 200 units is 100
    // pixels.
    rectTransform->SetResolved(rect, rect.Scaled(scale));
    UiElement element;
    element.object = &object;
    element.rectTransform = rectTransform;
    element.image = object.GetComponent<Image>();
    element.label = object.GetComponent<TextLabel>();
    element.button = object.GetComponent<Button>();
    // A disabled component is dropped, yet the element still places its children.
    if (element.image != nullptr && !element.image->enabled()) element.image = nullptr;
    if (element.label != nullptr && !element.label->enabled()) element.label = nullptr;
    if (element.button != nullptr && !element.button->enabled()) element.button = nullptr;
    element.pixels = rect.Scaled(scale);
    element.scale = scale;
    // An enabled button catches the pointer even if its image does not.
    element.raycastTarget = (element.image != nullptr && element.image->raycastTarget) ||
                            element.button != nullptr ||
                            (element.label != nullptr && element.label->raycastTarget);
    elements_.push_back(element);
  }
  for (Transform* child : object.transform()->children()) Walk(*child->gameObject(), rect, scale);
}

const UiElement* UiLayout::HitTest(const Vector2& pixel) {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
    if (it->raycastTarget && it->pixels.Contains(pixel)) return &*it;
  return nullptr;
}

}  // namespace platform
