/*
 * An equipped piece idles here until its body turns dynamic. The fall and the floor contact both
 * lead into DelayShrink, differing only in the delay.
 */
#include "destruction/HitBlock.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void HitBlock::FixedUpdate() {
  if (StartedOnce != 0) return;
  auto* body = GetComponent<platform::Rigidbody>();
  if (body == nullptr || body->isKinematic()) return;
  StartedOnce = 1;
  StartSequence("DelayShrink", DelayShrink(kFallSeconds));
}

void HitBlock::OnCollisionEnter(const platform::Collision& collision) {
  if (collision.gameObject == nullptr || !collision.gameObject->CompareTag("Floor")) return;
  // StartedOnce does not guard this: a piece landing 2 s into its fall leaves at 3.2 s, ahead of
  // the 6 s countdown.
  StartSequence("DelayShrink", DelayShrink(kFloorSeconds));
}

platform::Sequence HitBlock::DelayShrink(float delay) {
  co_await Wait(delay);
  gameObject()->SetLayer(kVanishingLayer);
  platform::Destroy(gameObject(), kVanishSeconds);
}

void HitBlock::Visit(platform::Visitor& v) { v.Field("StartedOnce", StartedOnce); }

}  // namespace game
