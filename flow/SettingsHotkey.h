#pragma once
// Desktop players expect Esc to pause: in a window, Esc opens the settings panel (its own enable
// pauses the game) and, while it is open, closes it as its close control would.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class SettingsHotkey : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> SettingsPanel;  ///< carries the GameSettings

  void Update() override;
  void Visit(platform::Visitor& v) override { v.Field("SettingsPanel", SettingsPanel); }
};

}  // namespace game
