/*
 * Runs the fade as one sequence with three waits: ChangeMaterials starts it, ChangeMaterialsNow
 * swaps the materials and its result decides whether the rest runs, then the animators are enabled
 * and the objects destroyed. References are resolved after each wait rather than held across it.
 */
#include "destruction/SwitchMaterialDravo.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace game {

using platform::Animator;
using platform::GameObject;
using platform::MeshRenderer;
using platform::SkinnedMeshRenderer;

void SwitchMaterialDravo::ChangeMaterials() { StartSequence("FadeNow", FadeNow()); }

bool SwitchMaterialDravo::ChangeMaterialsNow() {
  // The assignment replaces the whole slot list, so both materials are required; if one is missing
  // the mesh keeps the list it has.
  if (newMaterial1 && newMaterial2 && skinnedMeshRenderer) {
    skinnedMeshRenderer->sharedMaterials = {newMaterial1, newMaterial2};
  } else {
    platform::Log::Error("Materials or SkinnedMeshRenderer not set!", gameObject());
  }
  if (newMaterialA && skinnedMeshRendererA) {
    skinnedMeshRendererA->sharedMaterials = {newMaterialA};
  } else {
    platform::Log::Error("Materials or skinnedMeshRendererA not set!", gameObject());
  }
  GameObject* gun = TheGun.Get();
  auto* gunRenderer = gun != nullptr ? gun->GetComponent<MeshRenderer>() : nullptr;
  // From here on a missing reference returns false, which stops FadeNow before the animators and
  // the destruction; the body failures above only log.
  if (!GunMaterial || gunRenderer == nullptr) return false;
  gunRenderer->SetSharedMaterial(GunMaterial);
  // Parts change in order, so without GunPart2 the gun and GunPart1 already carry GunMaterial when
  // this returns false.
  for (const auto& part : {GunPart1, GunPart2, GunPart3}) {
    MeshRenderer* renderer = part.Get();
    if (renderer == nullptr) return false;
    renderer->SetSharedMaterial(GunMaterial);
  }
  return true;
}

platform::Sequence SwitchMaterialDravo::FadeNow() {
  co_await Wait(kSwapDelay);
  if (!ChangeMaterialsNow()) co_return;
  co_await Wait(kFadeStartDelay);
  // Each animator sits on the same object as its renderer, hence the lookup through the component.
  for (const platform::Component* owner :
       {static_cast<platform::Component*>(skinnedMeshRenderer.Get()),
        static_cast<platform::Component*>(skinnedMeshRendererA.Get())}) {
    auto* animator = owner != nullptr ? owner->GetComponent<Animator>() : nullptr;
    if (animator == nullptr) co_return;
    animator->SetEnabled(true);
  }
  GameObject* gun = TheGun.Get();
  auto* gunAnimator = gun != nullptr ? gun->GetComponent<Animator>() : nullptr;
  if (gunAnimator == nullptr) co_return;
  gunAnimator->SetEnabled(true);
  co_await Wait(kRemoveDelay);
  // The gun is destroyed on its own because the ragdoll has detached it, so it no longer goes with
  // the soldier.
  platform::Destroy(TheGun.Get());
  platform::Destroy(gameObject());
}

void SwitchMaterialDravo::Visit(platform::Visitor& v) {
  v.Field("newMaterial1", newMaterial1);
  v.Field("newMaterial2", newMaterial2);
  v.Field("skinnedMeshRenderer", skinnedMeshRenderer);
  v.Field("newMaterialA", newMaterialA);
  v.Field("skinnedMeshRendererA", skinnedMeshRendererA);
  v.Field("GunMaterial", GunMaterial);
  v.Field("TheGun", TheGun);
  v.Field("GunPart1", GunPart1);
  v.Field("GunPart2", GunPart2);
  v.Field("GunPart3", GunPart3);
  v.Operation("ChangeMaterials", [this] { ChangeMaterials(); });
  v.Operation("ChangeMaterialsNow", [this] { ChangeMaterialsNow(); });
}

}  // namespace game
