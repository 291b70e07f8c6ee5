/*
 * Start frees the two points and chooses one, and Update closes the gap to it and swaps the target
 * on arrival.
 */
#include "enemies/ObjectMover.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace game {

using platform::GameObject;
using platform::Vector3;

void ObjectMover::Start() {
  if (!startPoint || !endPoint) return;
  startPoint->transform()->SetParent(nullptr, true);
  endPoint->transform()->SetParent(nullptr, true);
  target = platform::Random::Value() < 0.5f ? startPoint : endPoint;
}

void ObjectMover::Update() {
  GameObject* goal = target;
  if (goal == nullptr) return;
  const Vector3 here = transform()->position();
  const Vector3 there = goal->transform()->position();
  const Vector3 toGoal = there - here;
  const float distance = glm::length(toGoal);
  const float step = speed * platform::Time::deltaTime;
  // With speed 2 and a 0.02 s frame the step is 0.04, so a gap of 1 shrinks by 4 percent of
  // toGoal. The zero test prevents a division by zero even if the step is negative.
  transform()->SetPosition(distance <= step || distance == 0.0f ? there : here + toGoal * (step / distance));
  // Measured after the move, so the swap happens in the arrival frame itself.
  if (glm::length(there - transform()->position()) < 0.01f) {
    target = target.Get() == startPoint.Get() ? endPoint : startPoint;
  }
}

void ObjectMover::Visit(platform::Visitor& v) {
  v.Field("startPoint", startPoint);
  v.Field("endPoint", endPoint);
  v.Field("speed", speed);
  v.Field("target", target);
}

}  // namespace game
