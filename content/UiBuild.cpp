/*
 * Builds UI elements in layers: Node and Stretched create the object with its RectTransform,
 * AddImage and AddLabel attach graphics, and the remaining builders combine these into panels,
 * labels, icons and buttons. Each builder returns the piece a caller is likely to go on using, and
 * the object itself can be reached from a returned component.
 */
#include "content/UiBuild.h"

#include "platform/ui/RectTransform.h"

namespace game::content::ui {

using platform::RectTransform;

// The inset is a signed offset, not a distance inwards. At kTopRight, an inset of (-20, -20) puts
// the element's top right corner 20 units in from both edges, while (20, 20) would push it outside
// the parent.
GameObject* Node(GameObject* parent, std::string_view name, Vector2 anchor, Vector2 inset, Vector2 size, bool active) {
  GameObject* object = GameObject::Create(name, parent->transform());
  auto* rect = object->AddComponent<RectTransform>();
  rect->Anchor(anchor);
  rect->anchoredPosition = inset;
  rect->sizeDelta = size;
  if (!active) object->SetActive(false);
  return object;
}

// The size follows the parent: with a margin of 10, a parent of 400 x 100 gives a child of 380 x
// 80.
GameObject* Stretched(GameObject* parent, std::string_view name, float margin, bool active) {
  GameObject* object = GameObject::Create(name, parent->transform());
  object->AddComponent<RectTransform>()->Stretch(margin);
  if (!active) object->SetActive(false);
  return object;
}

platform::Image* AddImage(GameObject* object, const Vector4& colour, std::string sprite, float cornerRadius) {
  auto* image = object->AddComponent<platform::Image>();
  image->color = colour;
  image->sprite = std::move(sprite);
  image->cornerRadius = cornerRadius;
  return image;
}

platform::TextLabel* AddLabel(GameObject* object, std::string text, float fontSize, platform::TextAlignment alignment,
                              const Vector4& colour) {
  auto* label = object->AddComponent<platform::TextLabel>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->alignment = alignment;
  label->color = colour;
  return label;
}

GameObject* Panel(GameObject* parent, std::string_view name, Vector2 anchor, Vector2 inset, Vector2 size,
                  const Vector4& colour, bool active) {
  GameObject* panel = Node(parent, name, anchor, inset, size, active);
  AddImage(panel, colour, {}, 28.0f);
  return panel;
}

platform::TextLabel* Label(GameObject* parent, std::string_view name, Vector2 anchor, Vector2 inset, Vector2 size,
                           std::string text, float fontSize, platform::TextAlignment alignment) {
  return AddLabel(Node(parent, name, anchor, inset, size), std::move(text), fontSize, alignment);
}

platform::Image* Icon(GameObject* parent, std::string_view name, Vector2 anchor, Vector2 inset, Vector2 size,
                      std::string sprite) {
  platform::Image* image = AddImage(Node(parent, name, anchor, inset, size), kWhite, std::move(sprite));
  image->raycastTarget = false;  // a picture inside a button lets the press through to it
  return image;
}

// The background image sits on the button object itself and the text on a child covering it, so to
// change the caption later, look up "Label" under the button.
platform::Button* MakeButton(GameObject* parent, std::string_view name, Vector2 anchor, Vector2 inset, Vector2 size,
                             const Vector4& colour, std::string text, float fontSize) {
  GameObject* object = Node(parent, name, anchor, inset, size);
  AddImage(object, colour, {}, 24.0f);
  auto* button = object->AddComponent<platform::Button>();
  AddLabel(Stretched(object, "Label"), std::move(text), fontSize);
  return button;
}

// A null root gives null, so lookups can be nested without a check between them:
// FindUnder(FindUnder(root, "HUD"), "ShopButton") is null if either step fails.
GameObject* FindUnder(GameObject* root, std::string_view path) {
  if (root == nullptr) return nullptr;
  platform::Transform* found = root->transform()->Find(path);
  return found != nullptr ? found->gameObject() : nullptr;
}

}  // namespace game::content::ui
