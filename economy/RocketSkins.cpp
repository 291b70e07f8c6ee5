/*
 * Builds the table of skin looks once and answers lookups by skin number. MakeSkins fills the
 * array, RocketSkins keeps the single copy, and RocketSkin turns a number counted from 1 into an
 * index counted from 0. EquippedSkinNumber reads the store and checks the number against a count
 * its caller may choose.
 */
#include "economy/RocketSkins.h"

#include "flow/ProgressKeys.h"
#include "platform/store/Store.h"

namespace game {

using platform::Vector4;

namespace {

// Prices: a won level pays about 125 to 150 cash, so the first bought skin takes two or three
// levels and the golden one is a long goal. Skins 2, 5 and 8 come for a video, one in each third
// of the list, so there is always a free one within reach. Each skin's theme matches the impact
// effect the rocket picks for its number (1-4 and 6 the fire blast, 5 the plasma one, 7 the toxic
// one, 8 and up the golden one), and its blast colour tints that effect's fire.
std::array<RocketSkinLook, kRocketSkinCount> MakeSkins() {
  // Element n holds skin n + 1, so the order here must not change: stored skin numbers would point
  // at other skins. Designated initialisers must follow the member order of RocketSkinLook, and a
  // member left out keeps its default there.
  std::array<RocketSkinLook, kRocketSkinCount> s{};
  // Takes everything but the name from the defaults of RocketSkinLook, so changing a default
  // changes this skin too.
  s[0] = {.name = "CLASSIC"};

  s[1] = {.name = "JUNGLE", .freeByVideo = true,
          .launcherBody = {0.28f, 0.38f, 0.18f, 1}, .launcherTube = {0.36f, 0.45f, 0.22f, 1},
          .launcherTrim = {0.55f, 0.42f, 0.2f, 1},
          .rocketBody = {0.4f, 0.55f, 0.25f, 1}, .rocketNose = {0.25f, 0.32f, 0.15f, 1},
          .rocketFins = {0.55f, 0.42f, 0.2f, 1}, .trailColor = {0.75f, 0.8f, 0.7f, 0.8f},
          .blastColor = {1.0f, 0.65f, 0.2f, 1}};

  s[2] = {.name = "ARCTIC", .price = 300, .launcherBody = {0.85f, 0.9f, 0.95f, 1},
          .launcherTube = {0.7f, 0.82f, 0.92f, 1}, .launcherTrim = {0.2f, 0.55f, 0.95f, 1},
          .rocketBody = {0.92f, 0.96f, 1.0f, 1}, .rocketNose = {0.25f, 0.6f, 0.95f, 1},
          .rocketFins = {0.25f, 0.6f, 0.95f, 1}, .trailColor = {0.85f, 0.93f, 1.0f, 0.8f},
          .blastColor = {0.75f, 0.9f, 1.0f, 1}, .blastSmoke = {0.6f, 0.7f, 0.8f, 0}};

  // The rocket is widened with the tube: radius 0.15 inside 0.18, against the default 0.12 inside
  // 0.14.
  s[3] = {.name = "DESERT", .price = 600, .launcher = LauncherShape::Heavy,
          .launcherBody = {0.75f, 0.62f, 0.4f, 1}, .launcherTube = {0.66f, 0.55f, 0.36f, 1},
          .launcherTrim = {0.4f, 0.3f, 0.18f, 1}, .tubeRadius = 0.18f, .tubeLength = 1.5f,
          .rocketBody = {0.82f, 0.7f, 0.48f, 1}, .rocketNose = {0.45f, 0.33f, 0.2f, 1},
          .rocketFins = {0.45f, 0.33f, 0.2f, 1}, .trailColor = {0.85f, 0.75f, 0.55f, 0.8f},
          .rocketRadius = 0.15f, .blastColor = {1.0f, 0.55f, 0.1f, 1}, .blastSmoke = {0.45f, 0.38f, 0.28f, 0}};

  s[4] = {.name = "PLASMA", .freeByVideo = true, .launcherBody = {0.12f, 0.14f, 0.22f, 1},
          .launcherTube = {0.2f, 0.24f, 0.35f, 1}, .launcherTrim = {0.3f, 0.75f, 1.0f, 1},
          .rocketBody = {0.85f, 0.9f, 1.0f, 1}, .rocketNose = {0.3f, 0.75f, 1.0f, 1},
          .rocketFins = {0.3f, 0.75f, 1.0f, 1}, .trailColor = {0.55f, 0.85f, 1.0f, 0.85f},
          .finCount = 3, .effectIndex = 1,
          .blastColor = {0.4f, 0.7f, 1.0f, 1}, .blastSmoke = {0.15f, 0.2f, 0.4f, 0}};

  // Two tubes side by side, so each is narrowed from the default 0.14 to 0.1 and the rocket from
  // 0.12 to 0.1.
  s[5] = {.name = "NAVY", .price = 1000, .launcher = LauncherShape::TwinTube,
          .launcherBody = {0.15f, 0.2f, 0.38f, 1}, .launcherTube = {0.5f, 0.55f, 0.6f, 1},
          .launcherTrim = {0.95f, 0.95f, 0.95f, 1}, .tubeRadius = 0.1f, .tubeLength = 1.7f,
          .rocketBody = {0.55f, 0.6f, 0.66f, 1}, .rocketNose = {0.15f, 0.2f, 0.38f, 1},
          .rocketFins = {0.15f, 0.2f, 0.38f, 1}, .rocketRadius = 0.1f, .rocketLength = 1.2f,
          .effectIndex = 0, .blastColor = {1.0f, 0.75f, 0.35f, 1}};

  s[6] = {.name = "TOXIC", .price = 1500, .launcher = LauncherShape::Heavy,
          .launcherBody = {0.12f, 0.12f, 0.14f, 1}, .launcherTube = {0.18f, 0.2f, 0.18f, 1},
          .launcherTrim = {0.55f, 0.95f, 0.1f, 1}, .tubeRadius = 0.17f,
          .rocketBody = {0.2f, 0.22f, 0.2f, 1}, .rocketNose = {0.55f, 0.95f, 0.1f, 1},
          .rocketFins = {0.55f, 0.95f, 0.1f, 1}, .trailColor = {0.6f, 1.0f, 0.3f, 0.85f},
          .rocketRadius = 0.14f, .noseLength = 0.4f, .effectIndex = 2,
          .blastColor = {0.55f, 1.0f, 0.2f, 1}, .blastSmoke = {0.2f, 0.35f, 0.1f, 0}};

  // Shares effectIndex 3 with the golden skin; blastColor and blastSmoke tell the two blasts
  // apart.
  s[7] = {.name = "INFERNO", .freeByVideo = true, .launcher = LauncherShape::TwinTube,
          .launcherBody = {0.55f, 0.08f, 0.06f, 1}, .launcherTube = {0.2f, 0.1f, 0.08f, 1},
          .launcherTrim = {1.0f, 0.55f, 0.05f, 1}, .tubeRadius = 0.1f,
          .rocketBody = {0.85f, 0.15f, 0.08f, 1}, .rocketNose = {1.0f, 0.6f, 0.05f, 1},
          .rocketFins = {0.2f, 0.1f, 0.08f, 1}, .trailColor = {1.0f, 0.5f, 0.15f, 0.9f},
          .rocketRadius = 0.1f, .finCount = 6, .effectIndex = 3,
          .blastColor = {1.0f, 0.4f, 0.08f, 1}, .blastSmoke = {0.25f, 0.1f, 0.05f, 0}};

  // At 125 to 150 cash a level, 2500 takes 17 to 20 wins. The rocket is 1.2 plus 0.45, 1.65 metres
  // long, which is shorter than its 1.8 metre tube.
  s[8] = {.name = "GOLDEN", .price = 2500, .launcher = LauncherShape::Heavy,
          .launcherBody = {0.9f, 0.72f, 0.2f, 1}, .launcherTube = {0.95f, 0.8f, 0.3f, 1},
          .launcherTrim = {0.12f, 0.12f, 0.12f, 1}, .tubeRadius = 0.19f, .tubeLength = 1.8f,
          .rocketBody = {1.0f, 0.82f, 0.25f, 1}, .rocketNose = {0.12f, 0.12f, 0.12f, 1},
          .rocketFins = {0.12f, 0.12f, 0.12f, 1}, .trailColor = {1.0f, 0.92f, 0.5f, 0.9f},
          .rocketRadius = 0.16f, .rocketLength = 1.2f, .noseLength = 0.45f, .effectIndex = 3,
          .blastColor = {1.0f, 0.85f, 0.3f, 1}, .blastSmoke = {0.5f, 0.4f, 0.15f, 0}};
  return s;
}

}  // namespace

const std::array<RocketSkinLook, kRocketSkinCount>& RocketSkins() {
  // A function-local static is built on the first call and lives until the program ends, so
  // returned references stay valid.
  static const std::array<RocketSkinLook, kRocketSkinCount> skins = MakeSkins();
  return skins;
}

const RocketSkinLook& RocketSkin(int skinNumber) {
  // Checked before the cast, since a negative number would become a huge index: 9 gives element 8,
  // while 0, -1 and 10 give element 0.
  const bool known = skinNumber >= 1 && skinNumber <= kRocketSkinCount;
  return RocketSkins()[static_cast<size_t>(known ? skinNumber - 1 : 0)];
}

int EquippedSkinNumber(int skinCount) {
  const int stored = platform::Store::GetInt(ProgressKeys::kSkinCurrent);
  // A caller with fewer models passes its own count: a stored 7 with skinCount 5 gives 1, and a
  // count of 0 or less gives 1 as well.
  return stored >= 1 && stored <= skinCount ? stored : 1;
}

}  // namespace game
