/*
 * Start finds the bones by name and holds them as kinematic triggers, so physics leaves them to
 * the animation; GoRag reverses that once, when the soldier is hit. BodyPartNames, RagBodies and
 * RagColliders share one index per bone. GoRag runs as a chain in which a missing reference ends
 * it on the spot, with the earlier steps kept, so the order of its steps decides what an
 * incomplete soldier still does.
 */
#include "destruction/RagdollController.h"

#include "destruction/DestructionEvents.h"
#include "destruction/SwitchMaterialDravo.h"
#include "flow/GameManager.h"
#include "flow/ProgressKeys.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"

namespace game {

using platform::Collider;
using platform::GameObject;
using platform::Rigidbody;
using platform::Store;

void RagdollController::Start() {
  // The order fixes each bone's index: the spine is sixth, so kSpineIndex has to be 5.
  BodyPartNames = {HipsName,    LeftUpperLegName, LeftLegName, RightUpperLegName, RightLegName,    SpineName,
                   LeftArmName, LeftForearmName,  HeadName,    RightArmName,      RightForearmName};
  RagBodies.assign(kBoneCount, nullptr);
  RagColliders.assign(kBoneCount, nullptr);
  for (int index = 0; index < kBoneCount; ++index) {
    // A failure leaves the later bones empty, and GoRag stops when it meets one.
    if (!SetUpBone(*gameObject(), index)) return;
  }
}

// Walks the whole active tree for one bone. True does not mean the bone was found, only that no
// match lacked a body or collider; if two nodes share the name, the later one visited takes the
// slot.
bool RagdollController::SetUpBone(GameObject& node, int index) {
  if (!node.activeInHierarchy()) return true;
  const auto slot = static_cast<std::size_t>(index);
  if (node.name() == BodyPartNames[slot]) {
    auto* body = node.GetComponent<Rigidbody>();
    if (body == nullptr) return false;
    RagBodies[slot] = body;
    body->SetIsKinematic(true);
    auto* collider = node.GetComponent<Collider>();
    if (collider == nullptr) return false;
    RagColliders[slot] = collider;
    collider->SetIsTrigger(true);
    // ExplosionForce's delayed push picks out the bones by this tag.
    node.SetTag("BodyPart");
  }
  for (platform::Transform* child : node.transform()->children()) {
    if (!SetUpBone(*child->gameObject(), index)) return false;
  }
  return true;
}

void RagdollController::GoRag() {
  if (alreadyReportedHit != 0) return;
  alreadyReportedHit = 1;
  gameObject()->SetTag("Dead");
  DestructionEvents::Report(DestructionEventKind::SoldierKilled, *gameObject());

  // Before Start has filled the list it is too short to index, so a soldier hit that early is only
  // reported and retagged.
  if (RagBodies.size() < static_cast<std::size_t>(kBoneCount)) return;
  Rigidbody* spine = RagBodies[kSpineIndex].Get();
  GameObject* coin = WinCoin.Get();
  if (spine == nullptr || coin == nullptr) return;
  platform::Instantiate(*coin, spine->transform()->position(), coin->transform()->rotation());

  // Coin and cash come before the body is switched over, so a soldier without a gun or animator
  // still pays.
  Store::SetFloat(ProgressKeys::kCash, Store::GetFloat(ProgressKeys::kCash) + kCashPerSoldier);
  GameManager::UpdateCoinTotal = true;

  auto* capsule = GetComponent<platform::CapsuleCollider>();
  if (capsule == nullptr) return;
  capsule->SetEnabled(false);
  // The navigation agent joins the soldier with the walking enemies; until then there is none.

  GameObject* gun = Gun.Get();
  if (gun == nullptr) return;
  gun->transform()->SetParent(nullptr, true);
  auto* gunBody = gun->GetComponent<Rigidbody>();
  if (gunBody == nullptr) return;
  gunBody->SetIsKinematic(false);

  auto* animator = GetComponent<platform::Animator>();
  if (animator == nullptr) return;
  // The animator stops before the bones turn dynamic, so it no longer poses what physics is taking
  // over.
  animator->SetEnabled(false);

  for (int index = 0; index < kBoneCount; ++index) {
    Rigidbody* body = RagBodies[static_cast<std::size_t>(index)].Get();
    Collider* collider = RagColliders[static_cast<std::size_t>(index)].Get();
    // A gap ends the switch here: later bones stay kinematic, and neither the kick nor the
    // material change follows.
    if (body == nullptr || collider == nullptr) return;
    body->SetIsKinematic(false);
    collider->SetIsTrigger(false);
  }
  // The kick waits for the loop because a kinematic spine would ignore it.
  spine->AddForce(platform::kUp * kKickImpulse, platform::ForceMode::Impulse);

  auto* fade = GetComponent<SwitchMaterialDravo>();
  if (fade == nullptr) return;
  fade->ChangeMaterials();
}

void RagdollController::Visit(platform::Visitor& v) {
  v.Field("HipsName", HipsName);
  v.Field("LeftUpperLegName", LeftUpperLegName);
  v.Field("LeftLegName", LeftLegName);
  v.Field("RightUpperLegName", RightUpperLegName);
  v.Field("RightLegName", RightLegName);
  v.Field("SpineName", SpineName);
  v.Field("LeftArmName", LeftArmName);
  v.Field("LeftForearmName", LeftForearmName);
  v.Field("HeadName", HeadName);
  v.Field("RightArmName", RightArmName);
  v.Field("RightForearmName", RightForearmName);
  v.Field("RagBodies", RagBodies);
  v.Field("RagColliders", RagColliders);
  v.Field("BodyPartNames", BodyPartNames);
  v.Field("alreadyReportedHit", alreadyReportedHit);
  v.Field("Gun", Gun);
  v.Field("WinCoin", WinCoin);
  v.Operation("GoRag", [this] { GoRag(); });
}

}  // namespace game
