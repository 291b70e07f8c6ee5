/*
 * Flips the text object's own active flag on each press of toggleKey, and does nothing while no
 * text object is assigned.
 */
#include "fracture/scene/ToggleText.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace fracture {

void ToggleText::Visit(platform::Visitor& v) {
  v.Field("toggleKey", toggleKey);
  v.Field("textObject", textObject);
}

void ToggleText::Update() {
  if (!platform::Input::KeyPressed(toggleKey) || !textObject) return;
  textObject->SetActive(!textObject->activeSelf());
}

}  // namespace fracture
