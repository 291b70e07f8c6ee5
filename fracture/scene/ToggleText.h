#pragma once
// Shows or hides a text object each time toggleKey is pressed.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Key.h"

namespace fracture {

class ToggleText : public platform::Component {
 public:
  platform::Key toggleKey = platform::Key::H;
  platform::Ref<platform::GameObject> textObject;

  void Visit(platform::Visitor& v) override;
  void Update() override;
};

}  // namespace fracture
