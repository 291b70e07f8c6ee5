/*
 * Toggles the settings panel on an Escape press.
 */
#include "flow/SettingsHotkey.h"

#include "flow/GameSettings.h"
#include "platform/input/Input.h"

namespace game {

void SettingsHotkey::Update() {
  if (!platform::Input::KeyPressed(platform::Key::Escape)) return;
  platform::GameObject* panel = SettingsPanel.Get();
  if (panel == nullptr) return;
  if (!panel->activeSelf()) {
    panel->SetActive(true);
    return;
  }
  // CloseSettings runs while the panel is still active; the panel is then hidden here whether or
  // not it carries a GameSettings.
  if (auto* settings = panel->GetComponent<GameSettings>()) settings->CloseSettings();
  panel->SetActive(false);
}

}  // namespace game
