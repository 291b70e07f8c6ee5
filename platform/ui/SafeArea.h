#pragma once
// Strips at the top and bottom of the screen that something drawn above the game (an ad
// banner) has taken. Canvases that fit the safe area (every canvas of the game, by default) lay
// out inside what is left, so anchors at the bottom of the HUD sit above a bottom banner instead
// of under it.

#include "platform/core/StaticsRegistry.h"

namespace platform {

class SafeArea {
 public:
  static inline float bottomPixels = 0.0f;  ///< window pixels taken at the bottom
  static inline float topPixels = 0.0f;     ///< window pixels taken at the top

  static void ResetStatics() {
    bottomPixels = 0.0f;
    topPixels = 0.0f;
  }
};

inline const bool kSafeAreaStatics = RegisterStatics("SafeArea", &SafeArea::ResetStatics);

}  // namespace platform
