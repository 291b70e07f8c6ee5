#pragma once
// Fixture for scene tests of aiming and rockets: a fresh program with scripted input, the UI's
// pointer pass, an empty store, the level started, and builders for the pieces the tests share:
// the ground, a rocket template and a whole launcher rig playing the game's own aim clips.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "content/AimRig.h"
#include "flow/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "weapons/AnimHideChopper.h"
#include "weapons/MoveCam.h"
#include "weapons/RocketToDestination.h"
#include "weapons/ShootController.h"
#include "weapons/ShotEvents.h"

namespace game::testing {

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

class WeaponsTest : public platform::testing::SceneTest {
 protected:
  struct Rig {
    GameObject* rig = nullptr;
    GameObject* camera = nullptr;
    GameObject* holder = nullptr;
    GameObject* marker = nullptr;
    GameObject* panel = nullptr;
    GameObject* rocket = nullptr;  ///< the template fire control launches
    MoveCam* aim = nullptr;
    ShootController* fire = nullptr;
    platform::Animator* rigAnimator = nullptr;
    platform::Animator* panelAnimator = nullptr;
  };

  void SetUp() override {
    SceneTest::SetUp();
    platform::Store::ResetStatics();
    platform::Engine::AddService<platform::InputSystem>(&input);
    platform::Engine::AddService<platform::UiSystem>();
    GameManager::GameStarted = true;
    ShotEvents::SetListener([this](ShotEventKind kind, std::string_view detail) {
      shots.push_back(std::string(ShotEvents::Name(kind)) + " " + std::string(detail));
    });
  }
  void TearDown() override {
    SceneTest::TearDown();
    platform::Store::ResetStatics();
  }

  /// A static slab tagged `tag` whose top face is at height `top`.
  GameObject* MakeGround(float top = 0.0f, std::string_view tag = "Floor", std::string_view name = "Floor") {
    GameObject* ground = Make(name);
    ground->SetTag(tag);
    ground->transform()->SetPosition({0.0f, top - 5.0f, 0.0f});
    ground->AddComponent<platform::BoxCollider>()->SetSize({400.0f, 10.0f, 400.0f});
    return ground;
  }

  /// A rocket template: kinematic body, trigger, four inactive effects "Fx0".."Fx3" and an
  /// inactive follow camera.
  GameObject* MakeRocketTemplate(std::string_view name = "Rocket") {
    GameObject* rocket = GameObject::CreateTemplate(name);
    rocket->SetTag("Projectile");
    auto* body = rocket->AddComponent<platform::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* trigger = rocket->AddComponent<platform::BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize({0.6f, 0.6f, 2.4f});
    auto* flight = rocket->AddComponent<RocketToDestination>();
    for (int i = 0; i < RocketToDestination::kEffectCount; ++i) {
      GameObject* effect = GameObject::Create("Fx" + std::to_string(i), rocket->transform());
      effect->SetActive(false);
      flight->ExplosionFx.emplace_back(effect);
    }
    GameObject* follow = GameObject::Create("FollowCam", rocket->transform());
    follow->SetActive(false);
    flight->FollowCam = follow;
    return rocket;
  }

  /// A launcher rig as the game scene builds it, on a smaller scale: the rig at (0, 10, -20)
  /// with the camera under it (1 drag pixel per degree... see `aim`), the aim marker on the
  /// ground 30 units ahead, and fire control launching a plain rocket template.
  Rig BuildRig() {
    Rig r;
    r.panel = Make("AimingPanel");
    r.panelAnimator = r.panel->AddComponent<platform::Animator>();
    r.panelAnimator->controller = PanelController();
    r.rig = Make("AimRig");
    r.rig->transform()->SetPosition({0.0f, 10.0f, -20.0f});
    r.camera = Make("Main Camera", r.rig);
    r.camera->SetTag("MainCamera");
    r.aim = r.camera->AddComponent<MoveCam>();
    r.aim->SensitivityAdjust = 10.0f;
    r.aim->MaxHieght = -1000.0f;
    r.aim->MaxBottom = 1000.0f;
    r.aim->MaxHieghtX = -1000.0f;
    r.aim->MaxBottomX = 1000.0f;
    r.holder = Make("ChopperHolder", r.rig);
    Make("Launcher", r.holder);
    GameObject* rest = Make("ChopperRest", r.camera);
    rest->transform()->SetLocalPosition({1.0f, -1.0f, 3.0f});
    GameObject* launchPoint = Make("LaunchPoint", r.camera);
    launchPoint->transform()->SetLocalPosition({0.5f, -0.5f, 2.0f});
    auto* events = r.rig->AddComponent<AnimHideChopper>();
    events->TheChopperHolder = r.holder;
    events->TheCamera = r.camera;
    events->ReplaceWhereObj = rest;
    r.rigAnimator = r.rig->AddComponent<platform::Animator>();
    r.rigAnimator->controller = content::AimRigController();
    r.aim->AnimatedParent = r.rigAnimator;
    r.marker = Make("AimMarker");
    r.marker->transform()->SetPosition({0.0f, 0.0f, 10.0f});
    r.rocket = MakeRocketTemplate();
    r.fire = r.rig->AddComponent<ShootController>();
    r.fire->ShootFromPoint = launchPoint;
    r.fire->RayCastBallPoint = r.marker;
    r.fire->RocketPrefab = r.rocket;
    r.fire->TheCamera = r.camera;
    return r;
  }

  /// The panel's animator needs only the shared parameter for these tests.
  static platform::AnimatorControllerRef PanelController() {
    auto controller = std::make_shared<platform::AnimatorController>();
    controller->name = "TestPanel";
    controller->AddParameter("Aiming", false);
    controller->AddState("Hidden", nullptr);
    controller->AddState("Shown", nullptr);
    controller->AddTransition("Hidden", "Shown", {{"Aiming", true}}, 0.1f);
    controller->AddTransition("Shown", "Hidden", {{"Aiming", false}}, 0.1f);
    return controller;
  }

  /// A canvas with one pointer-catching image over the top half of the 540 x 960 screen.
  GameObject* MakeUiOverTopHalf() {
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<platform::Canvas>();
    GameObject* block = Make("TopPanel", canvas);
    auto* rect = block->AddComponent<platform::RectTransform>();
    rect->anchorMin = {0.0f, 0.5f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->sizeDelta = {0.0f, 0.0f};
    block->AddComponent<platform::Image>();
    return canvas;
  }

  /// Presses at `at` and steps until the aim clip's armed event; the frames it took, or -1.
  int Arm(const Vector2& at = {270.0f, 300.0f}, int maxFrames = 60) {
    input.Press(at);
    for (int frame = 1; frame <= maxFrames; ++frame) {
      Step();
      if (ShootController::ReadyToFire) return frame;
    }
    return -1;
  }

  /// Steps until `done` holds, at most `maxFrames`; whether it came.
  template <class Done>
  bool StepUntil(Done done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  /// Live objects of this name, in creation order.
  static std::vector<GameObject*> Named(std::string_view name) {
    std::vector<GameObject*> found;
    for (GameObject* object : GameObject::FindGameObjectsWithTag("Projectile"))
      if (object->name() == name) found.push_back(object);
    return found;
  }

  static bool Aiming(platform::Animator* animator) { return animator->GetBool("Aiming"); }

  platform::ScriptedInputSource input;
  std::vector<std::string> shots;  ///< the shot report, one line per event
};

}  // namespace game::testing
