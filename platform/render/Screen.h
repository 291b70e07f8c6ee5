#pragma once
// The size of what the game draws into, in pixels: the window's drawable area, or the
// off-screen image of a headless run (540 x 960 unless the app says otherwise). The UI scales
// its canvas to it and cameras take their aspect ratio from it.

#include "platform/core/StaticsRegistry.h"

namespace platform {

class Screen {
 public:
  static inline int width = 540;
  static inline int height = 960;
  static void ResetStatics() {
    width = 540;
    height = 960;
  }
};

inline const bool kScreenStatics = RegisterStatics("Screen", &Screen::ResetStatics);

}  // namespace platform
