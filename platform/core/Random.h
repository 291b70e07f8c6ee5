#pragma once
// The engine's shared random generator. One stream for the whole program, seedable, so a fixed
// seed gives the same level, the same fracture and the same replay every run. A program run
// without a seed of its own draws one from the system (EntropySeed) and tells it, so that any
// run can be repeated.

#include <cstdint>

#include "platform/math/Math.h"

namespace platform {

class Random {
 public:
  /// Restarts the stream from `seed`; the same seed gives the same sequence.
  static void InitState(std::uint32_t seed);
  /// The seed the stream was last started from.
  static std::uint32_t seed() { return seed_; }
  /// A fresh seed from the system's entropy source (the clock and the process id when there is
  /// none), different at every call.
  static std::uint32_t EntropySeed();

  /// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// Uniform real in [minInclusive, maxInclusive], both ends reachable.
  static float Range(float minInclusive, float maxInclusive);
  /// Uniform real in [0, 1].
  static float Value();
  /// A point on the unit sphere, uniform over its surface.
  static Vector3 OnUnitSphere();
  /// A point inside the unit ball, uniform over its volume.
  static Vector3 InsideUnitSphere();

  /// The whole position of the stream, to put it back later (a piece of content that draws
  /// from a fixed seed of its own leaves the game's stream where it was).
  struct State {
    std::uint32_t words[4];
    std::uint32_t seed;
    bool seeded;
  };
  static State GetState();
  static void SetState(const State& state);

  /// The stream's position as one number (for state hashes): equal in two runs exactly when
  /// both drew the same number of values from the same seed.
  static std::uint64_t Fingerprint() {
    return (static_cast<std::uint64_t>(state_[0]) << 32 | state_[1]) ^
           (static_cast<std::uint64_t>(state_[2]) << 32 | state_[3]) * 0x9E3779B97F4A7C15ull;
  }

  /// Program-start state: the stream seeded with kDefaultSeed.
  static void ResetStatics();

  static constexpr std::uint32_t kDefaultSeed = 0x7B5EEDu;

 private:
  static std::uint32_t NextBits();
  static inline std::uint32_t state_[4] = {0, 0, 0, 0};
  static inline std::uint32_t seed_ = kDefaultSeed;
  static inline bool seeded_ = false;
};

}  // namespace platform
