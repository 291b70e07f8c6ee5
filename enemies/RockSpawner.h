#pragma once
// Scatters decorative rocks when it starts: `numberOfRocks` copies of `rockPrefab`, each at a
// uniform random (x, z) in an `areaSize` rectangle centred on the world origin (not on the
// spawner), at the fixed height 115.4, unrotated, as children of the spawner's object.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace game {

class RockSpawner : public platform::Behaviour {
 public:
  static constexpr float kRockHeight = 115.4f;

  platform::Ref<platform::GameObject> rockPrefab;  ///< the rock template
  platform::Vector2 areaSize{10.0f, 10.0f};        ///< width (x) and depth (z), world units
  int numberOfRocks = 50;

  void Start() override { SpawnRocks(); }
  void SpawnRocks();
  void Visit(platform::Visitor& v) override;
};

}  // namespace game
