#pragma once
// The settings panel: sound and vibration on and off, both persisted ("SoundsOff", "Haptic":
// 0 on, 1 off). While the panel is open the game is paused: the panel holds the time scale at 0
// and raises SettngsOpen, which tells the game manager's time-freeze rule to leave the time scale
// alone; closing sets it back to 1 and hands it to the game manager from the next frame.
//
// Per frame while active, four independent checks in order: "SoundsOff" 0 (label ON, listener
// volume 1), "SoundsOff" 1 (OFF, volume 0), "Haptic" 0 (ON), "Haptic" 1 (OFF); any other stored
// value leaves labels and volume as they were.
//
// The stored sound setting is also applied once at start-up (ApplyStoredSound, called by the
// boot scene), so a player who turned sound off hears nothing before the panel first runs.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/ui/TextLabel.h"

namespace game {

class GameSettings : public platform::Behaviour {
 public:
  /// True exactly while the settings panel is open; written only by the panel. While it is set
  /// the panel holds the time scale at 0 and the game manager leaves the time scale alone.
  static inline bool SettngsOpen = false;

  static void ResetStatics() { SettngsOpen = false; }

  /// Sets the listener volume from "SoundsOff" (0: full, 1: silent; any other value leaves it).
  static void ApplyStoredSound();

  // ---- Scene-editor fields: the panel's labels ----
  platform::Ref<platform::TextLabel> SoundsText;      ///< on/off state of sound
  platform::Ref<platform::TextLabel> VibrationText;   ///< on/off state of vibration
  platform::Ref<platform::TextLabel> SettingsTitle;
  platform::Ref<platform::TextLabel> SoundTitle;
  platform::Ref<platform::TextLabel> VibrationTitle;

  void OnEnable() override;
  /// A panel that goes away without its close control (a scene load while it is open) is not
  /// open any more: the flag drops and the game manager takes the time scale back.
  void OnDisable() override;
  void Update() override;

  /// Called by the control that opens the panel.
  void OpenSettings();
  /// The sound toggle; a confirming pulse while vibration is on.
  void SoundsButton();
  /// The vibration toggle; the pulse confirms switching it on.
  void HapticButton();
  /// Called by the close control: resumes play with one pulse (if vibration is on).
  void CloseSettings();

  void Visit(platform::Visitor& v) override;
};

inline const bool kGameSettingsStatics = platform::RegisterStatics("GameSettings", &GameSettings::ResetStatics);

}  // namespace game
