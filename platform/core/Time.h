#pragma once
// Game time, read statically anywhere: `Time::deltaTime`, `Time::timeScale = 0.0f`.
//
// The engine writes every field at the start of each frame; game code may write only
// `timeScale` (takes effect from the next frame; negative counts as 0) and `fixedDeltaTime`.
// Inside a fixed step `deltaTime` is the fixed step length and `inFixedTimeStep` is true, as a
// FixedUpdate expects.

#include <cstdint>

namespace platform {

struct Time {
  static inline float time = 0.0f;               ///< scaled seconds since the engine was reset
  static inline float deltaTime = 0.0f;          ///< scaled seconds of this frame (or fixed step)
  static inline float unscaledTime = 0.0f;       ///< real seconds since the engine was reset
  static inline float unscaledDeltaTime = 0.0f;  ///< real seconds of this frame
  static inline float timeScale = 1.0f;          ///< 0 holds scaled time, fixed steps and waits
  static inline float fixedDeltaTime = 0.02f;    ///< scaled seconds per fixed step
  static inline float fixedTime = 0.0f;          ///< scaled time at the current fixed step
  /// Largest real frame delta the engine accepts; a longer hitch is cut to this so that the
  /// fixed steps cannot spiral.
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  static inline std::int64_t frameCount = 0;     ///< number of the frame being run, from 1
  static inline bool inFixedTimeStep = false;
  // The engine keeps its clocks in double precision: a float that sums 0.02 s steps drifts by
  // seconds within an hour. The float fields above are these, rounded once.
  static inline double timeAsDouble = 0.0;       ///< `time` without float rounding drift
  static inline double unscaledTimeAsDouble = 0.0;
  static inline double fixedTimeAsDouble = 0.0;  ///< `fixedTime` without float rounding drift

  /// Program-start values (also done by Engine::Reset).
  static void ResetStatics();
};

}  // namespace platform
