#pragma once
// Pointer events of the UI. Once per frame, after input is polled and before Update, it finds
// the topmost UI element under the pointer ("pointer over UI", which aiming code asks before it
// treats a press as aim) and runs the button protocol: a press on a button arms it, and a
// release over the same button clicks it once (its bound operation is called); a release
// elsewhere, or on a button that is not interactable, calls nothing.

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/ui/Button.h"

namespace platform {

class EventSystem {
 public:
  /// Runs the frame's pointer pass on the current layout (UiSystem calls it).
  static void Process();
  /// The pointer is over a UI element that catches it (image, button or a label marked so).
  static bool IsPointerOverUI() { return pointerOverUI_; }
  static GameObject* HoveredObject() { return hovered_.Get(); }
  /// The button held down by the current press, while the pointer is still over it.
  static bool IsPressed(const Button* button);

  static void ResetStatics();

 private:
  static inline bool pointerOverUI_ = false;
  static inline Ref<GameObject> hovered_;
  static inline Ref<Button> pressed_;
  static inline bool pressedStillOver_ = false;
};

inline const bool kEventSystemStatics = RegisterStatics("EventSystem", &EventSystem::ResetStatics);

}  // namespace platform
