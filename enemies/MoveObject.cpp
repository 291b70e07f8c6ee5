#include "enemies/MoveObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace game {

// The start values are taken whether or not MovingPart is set yet, so that a part switched on
// later slides from where it stands instead of jumping to the origin.
void MoveObject::Start() {
  targetPosition = transform()->position();
  initialXPosition = targetPosition.x;
  direction = startMovingRight ? 1 : -1;
}

void MoveObject::Update() {
  if (!MovingPart) return;
  float x = targetPosition.x + platform::Time::deltaTime * speed * static_cast<float>(direction);
  if (x > initialXPosition + rightLimit) {
    direction = -1;
    x = initialXPosition + rightLimit;
  } else if (x < initialXPosition + leftLimit) {
    direction = 1;
    x = initialXPosition + leftLimit;
  }
  targetPosition.x = x;
  transform()->SetPosition(targetPosition);
}

void MoveObject::Visit(platform::Visitor& v) {
  v.Field("leftLimit", leftLimit);
  v.Field("rightLimit", rightLimit);
  v.Field("speed", speed);
  v.Field("startMovingRight", startMovingRight);
  v.Field("targetPosition", targetPosition);
  v.Field("direction", direction);
  v.Field("initialXPosition", initialXPosition);
  v.Field("MovingPart", MovingPart);
}

}  // namespace game
