#pragma once
// The six worlds' terrains: town, desert, snow, harbour, industrial and night. Each is a scene
// object with its ground colour, sky and scenery round the town (outside the ground layouts
// use); the first is active, the others wait for SpawnManager to switch them in. A terrain that
// becomes active recolours the ground ("Floor") and sets the sky.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace game::content {

class TerrainLook : public platform::Behaviour {
 public:
  platform::Vector4 groundColor{0.47f, 0.66f, 0.36f, 1.0f};
  platform::Vector3 skyTop{0.24f, 0.52f, 0.90f};
  platform::Vector3 skyHorizon{0.78f, 0.88f, 0.97f};
  platform::Vector3 ambientSky{0.42f, 0.47f, 0.58f};
  platform::Vector3 ambientGround{0.30f, 0.27f, 0.24f};
  float fogDensity = 0.0025f;

  void OnEnable() override;
  void Visit(platform::Visitor& v) override {
    v.Field("groundColor", groundColor);
    v.Field("skyTop", skyTop);
    v.Field("skyHorizon", skyHorizon);
    v.Field("ambientSky", ambientSky);
    v.Field("ambientGround", ambientGround);
    v.Field("fogDensity", fogDensity);
  }
};

/// Builds the six terrains, world 1's first; only it is active.
std::vector<platform::GameObject*> BuildWorldTerrains();

}  // namespace game::content
