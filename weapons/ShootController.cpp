/*
 * Turns a pointer release into a rocket and closes the shot again. Update fires first, then
 * consumes RocketDone, then handles a finished level; a false from Fire or EndShot stops the rest
 * of the pass. In normal mode the rocket's impact raises RocketDone later, while in rapid-fire
 * mode Fire raises it itself and the same pass clears it.
 */
#include "weapons/ShootController.h"

#include <string>

#include "flow/GameManager.h"
#include "platform/input/Input.h"
#include "weapons/AimAnimators.h"
#include "weapons/MoveCam.h"
#include "weapons/RocketToDestination.h"
#include "weapons/ShotEvents.h"

namespace game {

using platform::GameObject;

void ShootController::ResetStatics() {
  RocketInPlay = false;
  ReadyToFire = false;
  RocketDone = false;
}

void ShootController::Start() {
  // The flags are static and outlive the component, so a new level would otherwise inherit a shot
  // in progress.
  ResetStatics();
  AimingPanel = GameObject::Find("AimingPanel");
}

void ShootController::Update() {
  if (!RocketInPlay && ReadyToFire && platform::Input::PointerReleased() && GameManager::RocketsLeft >= 1 &&
      !GameManager::LevelCompleted) {
    if (!Fire()) return;
  }
  if (RocketDone && !EndShot()) return;
  if ((GameManager::LevelCompleted || GameManager::LevelFailed) && GameManager::RapidFireMode) ForceBack();
}

bool ShootController::Fire() {
  RocketInPlay = true;
  GameManager::Haptic = true;
  GameObject* from = ShootFromPoint.Get();
  GameObject* prefab = RocketPrefab.Get();
  if (from == nullptr || prefab == nullptr) return false;
  GameObject* rocket = platform::Instantiate(*prefab, from->transform()->position(), prefab->transform()->rotation());
  GameManager::UpdateRocketTotal = true;
  GameManager::RocketsLeft -= 1;
  ShotEvents::Report(ShotEventKind::RocketFired, std::to_string(GameManager::RocketsLeft) + " left");
  GameObject* target = RayCastBallPoint.Get();
  auto* flight = rocket->GetComponent<RocketToDestination>();
  if (target == nullptr || flight == nullptr) return false;
  // Copied once at launch, so later moves of the marker do not steer a rocket already flying.
  flight->LookAtPoint = target->transform()->position();
  if (!GameManager::RapidFireMode) {
    // The rig keeps its aiming pose until the shot ends; only the panel goes.
    platform::Animator* panel = PanelAnimator(AimingPanel);
    if (panel == nullptr) return false;
    panel->SetBool(kAimingParameter, false);
  } else {
    // Takes back the RocketInPlay set at the top, so the next release can fire while this rocket
    // is still in the air.
    RocketInPlay = false;
    ReadyToFire = true;
    RocketDone = true;
  }
  return true;
}

bool ShootController::EndShot() {
  // Cleared before ForceBack, so the signal is acted on once even when the camera reference is
  // empty.
  RocketDone = false;
  if (!GameManager::RapidFireMode) return ForceBack();
  return true;
}

bool ShootController::ForceBack() {
  GameObject* camera = TheCamera.Get();
  MoveCam* aim = camera != nullptr ? camera->GetComponent<MoveCam>() : nullptr;
  if (aim == nullptr) return false;
  aim->ForceBack();
  return true;
}

void ShootController::Visit(platform::Visitor& v) {
  v.Field("ShootFromPoint", ShootFromPoint);
  v.Field("RayCastBallPoint", RayCastBallPoint);
  v.Field("RocketPrefab", RocketPrefab);
  v.Field("TheCamera", TheCamera);
  v.Field("AimingPanel", AimingPanel);
}

}  // namespace game
