/*
 * Puts the static clock fields back to their declared starting values, the float fields and their
 * double counterparts together.
 */
#include "platform/core/Time.h"

namespace platform {

void Time::ResetStatics() {
  time = 0.0f;
  deltaTime = 0.0f;
  unscaledTime = 0.0f;
  unscaledDeltaTime = 0.0f;
  timeScale = 1.0f;
  fixedDeltaTime = 0.02f;
  fixedTime = 0.0f;
  maximumDeltaTime = 1.0f / 3.0f;
  frameCount = 0;
  inFixedTimeStep = false;
  timeAsDouble = 0.0;
  unscaledTimeAsDouble = 0.0;
  fixedTimeAsDouble = 0.0;
}

}  // namespace platform
