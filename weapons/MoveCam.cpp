/*
 * Turns pointer drags into camera rotation and switches the "Aiming" parameter on the rig's and
 * the panel's animators. Each frame runs press, hold and release in that order; a step that
 * returns false, because an animator is missing, ends the frame. A press records where the drag
 * starts, a hold adds the drag to the kept aim, and a release keeps the result for the next drag.
 */
#include "weapons/MoveCam.h"

#include "flow/GameManager.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/ui/EventSystem.h"
#include "weapons/AimAnimators.h"
#include "weapons/ShootController.h"

namespace game {

using platform::EventSystem;
using platform::Input;

namespace {

// The lower limit first, then the upper one, so a lower limit above the upper one yields the
// upper one.
float Limit(float value, float lowest, float highest) {
  if (value <= lowest) value = lowest;
  if (value >= highest) value = highest;
  return value;
}

}  // namespace

void MoveCam::Start() {
  AimingPanel = platform::GameObject::Find("AimingPanel");
  fingerUpPlus = kStartFingerUpPlus;
  fingerUpPlusX = kStartFingerUpPlusX;
  // The current drag values start at the kept ones: a release that comes before any hold (the
  // tap on the start control is one) keeps the start aim instead of resetting it to zero.
  NewY = fingerUpPlus;
  NewX = fingerUpPlusX;
}

void MoveCam::Update() {
  if (!GameManager::GameStarted) return;
  if (!Press()) return;
  if (!Hold()) return;
  Release();
}

bool MoveCam::Press() {
  if (!Input::PointerPressed() || EventSystem::IsPointerOverUI()) return true;
  const platform::Vector2 pointer = Input::PointerPosition();
  GetStartY = pointer.y;
  GetStartX = pointer.x;
  // The start point is recorded even while a rocket is in play, so the camera can still be turned
  // then; only the aiming animation is held back.
  if (!ShootController::RocketInPlay && !GameManager::LevelCompleted) return SetAiming(true);
  return true;
}

bool MoveCam::Hold() {
  if (!Input::PointerHeld() || EventSystem::IsPointerOverUI()) return true;
  if (!ShootController::RocketInPlay && !ShootController::ReadyToFire && !GameManager::LevelCompleted) {
    platform::Animator* rig = AnimatedParent.Get();
    if (rig == nullptr) return false;
    // The parameter is left alone while the rig is blending between states and set again once the
    // blend is over.
    if (!rig->IsInTransition(0) && !SetAiming(true)) return false;
  }
  const platform::Vector2 pointer = Input::PointerPosition();
  // With a kept value of 100, a press at y = 300 and the pointer now at 250, NewY is 150 before
  // limiting; a SensitivityAdjust of 10 makes that a pitch of 15 degrees.
  NewY = Limit(fingerUpPlus + (GetStartY - pointer.y), MaxHieght, MaxBottom);
  NewX = Limit(fingerUpPlusX + (GetStartX - pointer.x), MaxHieghtX, MaxBottomX);
  platform::Transform& camera = *transform();
  const float roll = camera.localEulerAngles().z;
  camera.SetLocalRotation(platform::Euler({NewY / SensitivityAdjust, -NewX / SensitivityAdjust, roll}));
  return true;
}

bool MoveCam::Release() {
  // No UI check here, so a drag that ends over the UI still keeps its aim.
  if (!Input::PointerReleased()) return true;
  fingerUpPlus = NewY;
  fingerUpPlusX = NewX;
  // Once armed, aiming stays on after the release.
  if (!ShootController::ReadyToFire) return SetAiming(false);
  return true;
}

bool MoveCam::SetAiming(bool aiming) {
  platform::Animator* rig = AnimatedParent.Get();
  if (rig == nullptr) return false;
  // The rig is set before the panel is looked up, so a missing panel returns false with the rig
  // already switched.
  rig->SetBool(kAimingParameter, aiming);
  platform::Animator* panel = PanelAnimator(AimingPanel);
  if (panel == nullptr) return false;
  panel->SetBool(kAimingParameter, aiming);
  return true;
}

void MoveCam::ForceBack() { SetAiming(false); }

void MoveCam::Visit(platform::Visitor& v) {
  v.Field("GetStartY", GetStartY);
  v.Field("NewY", NewY);
  v.Field("GetStartX", GetStartX);
  v.Field("NewX", NewX);
  v.Field("fingerUpPlus", fingerUpPlus);
  v.Field("fingerUpPlusX", fingerUpPlusX);
  v.Field("SensitivityAdjust", SensitivityAdjust);
  v.Field("MaxHieght", MaxHieght);
  v.Field("MaxBottom", MaxBottom);
  v.Field("MaxHieghtX", MaxHieghtX);
  v.Field("MaxBottomX", MaxBottomX);
  v.Field("AnimatedParent", AnimatedParent);
  v.Field("AimingPanel", AimingPanel);
  v.Operation("ForceBack", [this] { ForceBack(); });
}

}  // namespace game
