#include "platform/ui/EventSystem.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"

namespace platform {

namespace {

constexpr float kClickVolume = 0.5f;

// The button an element belongs to: its own, or the nearest one up its parents (a label or
// icon inside a button presses the button).
Button* OwningButton(GameObject* object) {
  for (Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr; t = t->parent())
    if (auto* button = t->gameObject()->GetComponent<Button>(); button != nullptr && button->enabled())
      return button;
  return nullptr;
}

// Every click a player makes on a button ticks, whatever the button does. Generated on the
// first click; silent without an audio device.
void PlayClickSound() {
  AudioDevice* device = AudioDevice::Current();
  if (device == nullptr) return;
  static const AudioClipRef click = clips::Click();
  device->Play(click, kClickVolume);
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
    if (pressed != nullptr && pressed == under && pressed->interactable && pressed->isActiveAndEnabled()) {
      PlayClickSound();
      pressed->Click();
    }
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
