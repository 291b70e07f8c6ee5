#pragma once
// Scene-wide look: sky gradient, ambient light and fog. Scene builders set it; it goes back to
// the defaults with the other statics.

#include "platform/core/StaticsRegistry.h"
#include "platform/render/Renderer.h"

namespace platform {

class RenderSettings {
 public:
  static inline Environment environment;
  static void ResetStatics() { environment = Environment(); }
};

inline const bool kRenderSettingsStatics = RegisterStatics("RenderSettings", &RenderSettings::ResetStatics);

}  // namespace platform
