#pragma once
// The settings panel's shared flag. The panel component itself (sound and vibration toggles, which
// pause the game while open) joins this class later; the flag exists now because the game
// manager's time-freeze rule reads it.

#include "platform/core/StaticsRegistry.h"

namespace game {

class GameSettings {
 public:
  /// True exactly while the settings panel is open; written only by the panel. While it is set
  /// the panel holds the time scale at 0 and the game manager leaves the time scale alone.
  static inline bool SettngsOpen = false;

  static void ResetStatics() { SettngsOpen = false; }
};

inline const bool kGameSettingsStatics = platform::RegisterStatics("GameSettings", &GameSettings::ResetStatics);

}  // namespace game
