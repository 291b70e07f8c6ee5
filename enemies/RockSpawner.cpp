/*
 * Draws each rock's place independently, so rocks may overlap, and every further SpawnRocks call
 * adds another batch to those already there.
 */
#include "enemies/RockSpawner.h"

#include "platform/core/Random.h"

namespace game {

using platform::Random;

void RockSpawner::SpawnRocks() {
  const platform::GameObject* rock = rockPrefab;
  if (rock == nullptr) return;
  for (int i = 0; i < numberOfRocks; ++i) {
    // The default width of 10 gives x from -5 to 5.
    const float x = Random::Range(-areaSize.x / 2.0f, areaSize.x / 2.0f);
    const float z = Random::Range(-areaSize.y / 2.0f, areaSize.y / 2.0f);
    // The quaternion lists w first, which makes this the identity.
    platform::Instantiate(*rock, {x, kRockHeight, z}, platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), transform());
  }
}

void RockSpawner::Visit(platform::Visitor& v) {
  v.Field("rockPrefab", rockPrefab);
  v.Field("areaSize", areaSize);
  v.Field("numberOfRocks", numberOfRocks);
  v.Operation("SpawnRocks", [this] { SpawnRocks(); });
}

}  // namespace game
