/*
 * Hides, shows and re-seats the launcher model on animation events, and arms firing through the
 * static ReadyToFire flag that the rest of the weapon code reads.
 */
#include "weapons/AnimHideChopper.h"

#include "weapons/ShootController.h"

namespace game {

using platform::GameObject;

void AnimHideChopper::HideChopper() {
  GameObject* holder = TheChopperHolder.Get();
  // Without a holder the call ends before ReadyToFire is set, so firing is not armed.
  if (holder == nullptr) return;
  holder->SetActive(false);
  ShootController::ReadyToFire = true;
}

void AnimHideChopper::ShowChopper() {
  if (GameObject* holder = TheChopperHolder.Get()) holder->SetActive(true);
}

void AnimHideChopper::ReAetachChopper() {
  GameObject* holder = TheChopperHolder.Get();
  GameObject* camera = TheCamera.Get();
  GameObject* restPose = ReplaceWhereObj.Get();
  if (holder == nullptr || camera == nullptr || restPose == nullptr) return;
  platform::Transform& held = *holder->transform();
  // Parenting comes first because the pose copied next is local and must be read relative to the
  // camera.
  held.SetParent(camera->transform(), true);
  held.SetLocalEulerAngles(restPose->transform()->localEulerAngles());
  held.SetLocalPosition(restPose->transform()->localPosition());
  StartSequence("DropParent", DropParent());
}

platform::Sequence AnimHideChopper::DropParent() {
  co_await Wait(kDropParentSeconds);
  // The reference is looked up again, as the holder may have gone during the wait. Keeping the
  // world pose prevents a jump.
  if (GameObject* holder = TheChopperHolder.Get()) holder->transform()->SetParent(transform(), true);
}

void AnimHideChopper::Visit(platform::Visitor& v) {
  v.Field("TheChopperHolder", TheChopperHolder);
  v.Field("TheCamera", TheCamera);
  v.Field("ReplaceWhereObj", ReplaceWhereObj);
  v.Operation("HideChopper", [this] { HideChopper(); });
  v.Operation("ShowChopper", [this] { ShowChopper(); });
  v.Operation("ReAetachChopper", [this] { ReAetachChopper(); });
  v.Operation("DetachChopper", [this] { DetachChopper(); });
}

}  // namespace game
