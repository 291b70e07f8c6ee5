/*
 * Lights a barrel once, reports it, and releases its blast after a short fuse.
 */
#include "destruction/TNT.h"

#include "destruction/DestructionEvents.h"
#include "platform/physics/Rigidbody.h"

namespace game {

using platform::GameObject;
using platform::Rigidbody;

void TNT::ExplodeTNT() {
  // Set before the sequence starts and never reset here, so overlapping blasts give one report and
  // one fuse.
  if (Exploding != 0) return;
  Exploding = 1;
  DestructionEvents::Report(DestructionEventKind::BarrelLit, *gameObject());
  StartSequence("DelayExplode", DelayExplode());
}

platform::Sequence TNT::DelayExplode() {
  auto* body = GetComponent<Rigidbody>();
  if (body == nullptr) co_return;
  // Forces do not move a kinematic body, so this must precede the impulse.
  body->SetIsKinematic(false);
  body->AddForce(platform::kUp * kHopImpulse, platform::ForceMode::Impulse);
  co_await Wait(kFuseSeconds);
  GameObject* blast = ExplodeFx.Get();
  if (blast == nullptr) co_return;
  blast->transform()->SetParent(nullptr, true);
  blast->SetActive(true);
}

void TNT::Visit(platform::Visitor& v) {
  v.Field("ExplodeFx", ExplodeFx);
  v.Field("Exploding", Exploding);
  v.Operation("ExplodeTNT", [this] { ExplodeTNT(); });
}

}  // namespace game
