#include "platform/ui/EventSystem.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"

namespace platform {

namespace {

// The button an element belongs to: its own, or the nearest one up its parents (a label or
// icon inside a button presses the button).
Button* OwningButton(GameObject* object) {
  for (Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr; t = t->parent())
    if (auto* button = t->gameObject()->GetComponent<Button>(); button != nullptr && button->enabled())
      return button;
  return nullptr;
}

}  // namespace

void EventSystem::Process() {
  const UiElement* hit = UiLayout::HitTest(Input::PointerPosition());
  pointerOverUI_ = hit != nullptr;
  hovered_ = hit != nullptr ? hit->object : nullptr;
  Button* under = hit != nullptr ? OwningButton(hit->object) : nullptr;

  if (Input::PointerPressed()) {
    pressed_ = under != nullptr && under->interactable ? under : nullptr;
  }
  Button* pressed = pressed_.Get();
  pressedStillOver_ = pressed != nullptr && pressed == under;
  if (Input::PointerReleased()) {
    pressed_ = nullptr;
    pressedStillOver_ = false;
    if (pressed != nullptr && pressed == under) pressed->Click();
  }
}

bool EventSystem::IsPressed(const Button* button) {
  return button != nullptr && pressedStillOver_ && pressed_.Get() == button && Input::PointerHeld();
}

void EventSystem::ResetStatics() {
  pointerOverUI_ = false;
  hovered_ = nullptr;
  pressed_ = nullptr;
  pressedStillOver_ = false;
}

}  // namespace platform
