/*
 * Applies up to three separate turns of the same angle per frame, 0.2 degrees each at speed 10 and
 * a 0.02 s frame.
 */
#include "enemies/SpinSimple.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace game {

void SpinSimple::Update() {
  const float degrees = spinSpeed * platform::Time::deltaTime;
  platform::Transform& t = *transform();
  // Each turn is about the object's own axes as the previous one left them, so the order affects
  // the result.
  if (forwardSpin) t.Rotate(platform::kForward, degrees, platform::Space::Self);
  if (rightSpin) t.Rotate(platform::kRight, degrees, platform::Space::Self);
  if (upSpin) t.Rotate(platform::kUp, degrees, platform::Space::Self);
}

}  // namespace game
