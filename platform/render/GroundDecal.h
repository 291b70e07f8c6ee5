#pragma once
// A mark on the ground at its object's position (scorches and cracks after explosions), turned
// about y with the object. Drawn as a flat pattern just above the surface.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StaticsRegistry.h"

namespace platform {

class GroundDecal : public Component {
 public:
  float size = 6.0f;  ///< metres across
  Vector4 color{0.08f, 0.07f, 0.06f, 0.85f};
  float seed = 0.0f;  ///< varies the crack pattern

  void OnEnable() override;
  void OnDisable() override;
  void Visit(Visitor& v) override {
    v.Field("size", size);
    v.Field("color", color);
    v.Field("seed", seed);
  }

  static const std::vector<GroundDecal*>& Active() { return active_; }
  static void ResetStatics() { active_.clear(); }

 private:
  static inline std::vector<GroundDecal*> active_;
};

inline const bool kGroundDecalStatics = RegisterStatics("GroundDecal", &GroundDecal::ResetStatics);

}  // namespace platform
