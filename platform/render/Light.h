#pragma once
// The sun: a directional light shining along its object's +z, with a shadow map around the
// main camera's view. The first enabled one lights the scene.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StaticsRegistry.h"

namespace platform {

class Light : public Component {
 public:
  Vector3 color{1.0f, 0.96f, 0.88f};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowDistance = 80.0f;  ///< metres around the view that receive shadows
  /// While casters move, each new shadow map is drawn over this many frames, a share of the
  /// casters each (2: half a frame's casters, shadows up to two frames late); 1 draws them all
  /// every frame.
  int shadowRefreshFrames = 1;

  void OnEnable() override;
  void OnDisable() override;
  void Visit(Visitor& v) override {
    v.Field("color", color);
    v.Field("intensity", intensity);
    v.Field("shadows", shadows);
    v.Field("shadowDistance", shadowDistance);
    v.Field("shadowRefreshFrames", shadowRefreshFrames);
  }

  static Light* main() { return active_.empty() ? nullptr : active_.front(); }
  static void ResetStatics() { active_.clear(); }

 private:
  static inline std::vector<Light*> active_;
};

inline const bool kLightStatics = RegisterStatics("Light", &Light::ResetStatics);

}  // namespace platform
