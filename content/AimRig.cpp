#include "content/AimRig.h"

#include <memory>
#include <string>
#include <string_view>

#include "content/LowPolyMeshes.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "weapons/AnimHideChopper.h"
#include "weapons/MoveCam.h"
#include "weapons/RaycastAndMoveSphere.h"
#include "weapons/ShootController.h"

namespace game::content {

using namespace platform;

namespace {

// ---- Feel of the aim, in drag pixels and degrees ----
// A drag of a finger's width, 10% of the 540-pixel-wide window (54 px), turns the view 10 degrees.
constexpr float kSensitivity = 5.4f;
// The drag values MoveCam starts with (120.3, -39) give the start view: 22.3 degrees down and 7.2
// to the right of the rig; the rig is turned 7.2 degrees left so the start view looks straight
// down the town's middle, and set back so that view meets the ground in the town (z about 68).
constexpr float kStartPitch = MoveCam::kStartFingerUpPlus / kSensitivity;
constexpr float kStartYaw = -MoveCam::kStartFingerUpPlusX / kSensitivity;
// Pitch from 8 degrees down (the ground 285 units ahead, past the far end of any town) to 60
// degrees down (23 units ahead, the rig's foot); yaw 50 degrees either side of the town's axis.
constexpr float kHighestPitch = 8.0f;
constexpr float kLowestPitch = 60.0f;
constexpr float kYawEitherSide = 50.0f;
const Vector3 kRigPosition{0.0f, kLauncherHeight, -30.0f};

// ---- Aim rig clips ----
// The aim takes 0.25 s from the press to the armed frame, so firing feels immediate. The clips
// move only the launcher: the camera stays where the drag puts it, so the return's re-attach (at
// its first frame) poses the launcher against the camera's final place.
constexpr float kAimSeconds = 0.25f;
constexpr float kRaiseSeconds = 0.2f;
constexpr float kReturnSeconds = 0.3f;
const char* const kLauncherPath = "ChopperHolder/Launcher";
const Vector3 kLauncherRaised{-0.5f, 0.55f, -0.9f};  // up toward the line of sight
const Vector3 kLauncherLowered{0.0f, -1.1f, 0.3f};   // below the view, where the return starts

const Vector4 kReticle{1.0f, 1.0f, 1.0f, 0.9f};
const Vector4 kReticleDot{1.0f, 0.25f, 0.15f, 1.0f};

std::shared_ptr<AnimationClip> Clip(std::string name, float length) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = length;
  return clip;
}

GameObject* Prop(std::string_view name, std::shared_ptr<Mesh> mesh, const Vector4& color, const Vector3& at,
                 GameObject* parent, bool unlit = false) {
  GameObject* object = GameObject::Create(name, parent->transform());
  object->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  auto* renderer = object->AddComponent<MeshRenderer>();
  MaterialRef material = MakeMaterial(std::string(name), color);
  material->unlit = unlit;
  material->castsShadows = false;
  renderer->SetSharedMaterial(std::move(material));
  renderer->castShadows = false;
  object->transform()->SetLocalPosition(at);
  return object;
}

// ---- The crosshair: a red dot, four bars around it and four corner brackets ----

struct ReticlePart {
  const char* path;
  Vector2 at;    // canvas units from the panel's middle
  Vector2 size;  // canvas units
  bool dot;
};

constexpr float kGap = 70.0f, kBar = 80.0f, kThin = 8.0f, kCorner = 380.0f, kArm = 120.0f;
const ReticlePart kReticleParts[] = {
    {"Reticle/Dot", {0, 0}, {16, 16}, true},
    {"Reticle/Top", {0, kGap}, {kThin, kBar}, false},
    {"Reticle/Bottom", {0, -kGap}, {kThin, kBar}, false},
    {"Reticle/Left", {-kGap, 0}, {kBar, kThin}, false},
    {"Reticle/Right", {kGap, 0}, {kBar, kThin}, false},
    {"Frame/TopLeftH", {-kCorner + kArm / 2, kCorner}, {kArm, kThin}, false},
    {"Frame/TopLeftV", {-kCorner, kCorner - kArm / 2}, {kThin, kArm}, false},
    {"Frame/TopRightH", {kCorner - kArm / 2, kCorner}, {kArm, kThin}, false},
    {"Frame/TopRightV", {kCorner, kCorner - kArm / 2}, {kThin, kArm}, false},
    {"Frame/BottomLeftH", {-kCorner + kArm / 2, -kCorner}, {kArm, kThin}, false},
    {"Frame/BottomLeftV", {-kCorner, -kCorner + kArm / 2}, {kThin, kArm}, false},
    {"Frame/BottomRightH", {kCorner - kArm / 2, -kCorner}, {kArm, kThin}, false},
    {"Frame/BottomRightV", {kCorner, -kCorner + kArm / 2}, {kThin, kArm}, false},
};

Vector4 Shown(const ReticlePart& part) { return part.dot ? kReticleDot : kReticle; }
Vector4 Hidden(const ReticlePart& part) { return Vector4(Vector3(Shown(part)), 0.0f); }

RectTransform* CentredRect(GameObject* object, const Vector2& at, const Vector2& size) {
  auto* rect = object->AddComponent<RectTransform>();
  rect->Anchor({0.5f, 0.5f});
  rect->anchoredPosition = at;
  rect->sizeDelta = size;
  return rect;
}

// The panel stays active (fire control and the camera find it by name); its animator fades it.
void BuildAimingPanel(GameObject* canvas) {
  GameObject* panel = GameObject::Create("AimingPanel", canvas->transform());
  panel->transform()->SetAsFirstSibling();  // under the HUD
  panel->AddComponent<RectTransform>()->Stretch();
  for (const char* group : {"Reticle", "Frame"}) CentredRect(GameObject::Create(group, panel->transform()), {0, 0}, {0, 0});
  for (const ReticlePart& part : kReticleParts) {
    const std::string_view path(part.path);
    Transform* group = panel->transform()->Find(path.substr(0, path.find('/')));
    GameObject* bar = GameObject::Create(path.substr(path.find('/') + 1), group);
    CentredRect(bar, part.at, part.size);
    auto* image = bar->AddComponent<Image>();
    image->color = Hidden(part);
    image->cornerRadius = part.dot ? part.size.x * 0.5f : 0.0f;
    image->raycastTarget = false;  // the crosshair never blocks the drag
  }
  panel->AddComponent<Animator>()->controller = AimingPanelController();
}

void ConfigureCamera(MoveCam& aim) {
  aim.SensitivityAdjust = kSensitivity;
  aim.MaxHieght = kHighestPitch * kSensitivity;
  aim.MaxBottom = kLowestPitch * kSensitivity;
  // NewX turns the camera by -NewX / SensitivityAdjust on top of the rig's -kStartYaw.
  aim.MaxHieghtX = -(kYawEitherSide + kStartYaw) * kSensitivity;
  aim.MaxBottomX = (kYawEitherSide - kStartYaw) * kSensitivity;
}

GameObject* BuildLauncher(GameObject* rig, GameObject* camera, GameObject*& restPose) {
  // The holder's rest pose in front of the camera: bottom right of the view.
  restPose = GameObject::Create("ChopperRest", camera->transform());
  restPose->transform()->SetLocalPosition({1.1f, -1.15f, 4.0f});
  GameObject* holder = GameObject::Create("ChopperHolder", camera->transform());
  holder->transform()->SetLocalPosition(restPose->transform()->localPosition());
  GameObject* launcher = GameObject::Create("Launcher", holder->transform());
  Prop("Body", primitives::Box({0.5f, 0.35f, 1.4f}), {0.25f, 0.3f, 0.25f, 1.0f}, {0.0f, 0.0f, 0.0f}, launcher);
  Prop("Tube", primitives::Cylinder(0.14f, 1.6f, 10), {0.2f, 0.22f, 0.2f, 1.0f}, {0.0f, 0.25f, -0.6f}, launcher)
      ->transform()->SetLocalRotation(Euler({80.0f, 0.0f, 0.0f}));
  Prop("Sight", primitives::Box({0.08f, 0.16f, 0.3f}), {0.1f, 0.1f, 0.1f, 1.0f}, {-0.18f, 0.28f, 0.2f}, launcher);
  // As ReAetachChopper leaves it: posed on the camera, then kept by the rig.
  holder->transform()->SetParent(rig->transform(), true);
  return holder;
}

GameObject* BuildMarker() {
  GameObject* marker = GameObject::Create("AimMarker");
  marker->transform()->SetPosition({0.0f, kGroundHeight, 68.0f});
  marker->AddComponent<MeshFilter>()->sharedMesh = LowPolySphere(1.2f);
  // Bright yellow: it stands out on grass, walls and the red roofs alike.
  MaterialRef look = MakeMaterial("AimMarker", {1.0f, 0.9f, 0.15f, 1.0f});
  look->unlit = true;
  look->castsShadows = false;
  auto* renderer = marker->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(look);
  renderer->castShadows = false;
  // Split rockets land a blast radius to either side of the main one.
  GameObject::Create("PointR", marker->transform())->transform()->SetLocalPosition({6.0f, 0.0f, 0.0f});
  GameObject::Create("PointL", marker->transform())->transform()->SetLocalPosition({-6.0f, 0.0f, 0.0f});
  return marker;
}

}  // namespace

AnimatorControllerRef AimRigController() {
  auto idle = Clip("RigIdle", 2.0f);
  idle->AddTrack(kLauncherPath, AnimatedProperty::LocalPosition)
      .Key(0.0f, Vector3(0.0f))
      .Key(1.0f, Vector3(0.0f, 0.04f, 0.0f))
      .Key(2.0f, Vector3(0.0f));

  auto aim = Clip("RigAim", kAimSeconds);
  aim->AddTrack(kLauncherPath, AnimatedProperty::LocalPosition).Key(0.0f, Vector3(0.0f)).Key(kRaiseSeconds, kLauncherRaised);
  aim->AddTrack(kLauncherPath, AnimatedProperty::LocalRotation)
      .KeyEuler(0.0f, Vector3(0.0f))
      .KeyEuler(kRaiseSeconds, Vector3(-6.0f, -8.0f, 0.0f));
  aim->AddEvent(kAimSeconds, "HideChopper");

  auto back = Clip("RigReturn", kReturnSeconds);
  back->AddTrack(kLauncherPath, AnimatedProperty::LocalPosition).Key(0.0f, kLauncherLowered).Key(kReturnSeconds, Vector3(0.0f));
  back->AddTrack(kLauncherPath, AnimatedProperty::LocalRotation).KeyEuler(0.0f, Vector3(0.0f));
  back->AddEvent(0.0f, "ShowChopper");
  back->AddEvent(0.0f, "ReAetachChopper");

  auto controller = std::make_shared<AnimatorController>();
  controller->name = "AimRig";
  controller->AddParameter("Aiming", false);
  controller->AddState("Idle", idle, true);
  controller->AddState("Aim", aim, false);
  controller->AddState("Return", back, false);
  controller->AddTransition("Idle", "Aim", {{"Aiming", true}}, 0.05f);
  // A cancelled aim leaves at once: blending on would let the aim clip reach its armed frame.
  controller->AddTransition("Aim", "Return", {{"Aiming", false}}, 0.0f);
  controller->AddTransition("Return", "Aim", {{"Aiming", true}}, 0.05f);
  controller->AddTransition("Return", "Idle", {}, 0.1f, 1.0f);
  return controller;
}

AnimatorControllerRef AimingPanelController() {
  auto hidden = Clip("PanelHidden", 0.0f);
  auto shown = Clip("PanelShown", 0.0f);
  for (const ReticlePart& part : kReticleParts) {
    hidden->AddTrack(part.path, AnimatedProperty::ImageColor).Key(0.0f, Hidden(part));
    shown->AddTrack(part.path, AnimatedProperty::ImageColor).Key(0.0f, Shown(part));
  }
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "AimingPanel";
  controller->AddParameter("Aiming", false);
  controller->AddState("Hidden", hidden, false);
  controller->AddState("Shown", shown, false);
  controller->AddTransition("Hidden", "Shown", {{"Aiming", true}}, 0.12f);
  controller->AddTransition("Shown", "Hidden", {{"Aiming", false}}, 0.15f);
  return controller;
}

void BuildAimRig(GameObject* canvas, GameObject* rocketTemplate) {
  BuildAimingPanel(canvas);

  GameObject* rig = GameObject::Create("AimRig");
  rig->transform()->SetPositionAndRotation(kRigPosition, Euler({0.0f, -kStartYaw, 0.0f}));
  GameObject* camera = GameObject::Create("Main Camera", rig->transform());
  camera->SetTag("MainCamera");
  camera->transform()->SetLocalRotation(Euler({kStartPitch, kStartYaw, 0.0f}));
  camera->AddComponent<Camera>()->fieldOfView = 60.0f;
  auto* aim = camera->AddComponent<MoveCam>();
  ConfigureCamera(*aim);

  GameObject* restPose = nullptr;
  GameObject* holder = BuildLauncher(rig, camera, restPose);
  GameObject* launchPoint = GameObject::Create("LaunchPoint", camera->transform());
  launchPoint->transform()->SetLocalPosition({0.6f, -0.7f, 3.6f});

  auto* events = rig->AddComponent<AnimHideChopper>();
  events->TheChopperHolder = holder;
  events->TheCamera = camera;
  events->ReplaceWhereObj = restPose;
  auto* animator = rig->AddComponent<Animator>();
  animator->controller = AimRigController();
  aim->AnimatedParent = animator;

  GameObject* marker = BuildMarker();
  auto* aimMarker = rig->AddComponent<RaycastAndMoveSphere>();
  aimMarker->raycastLayers = 1 << 0;  // the ground and the buildings; projectiles fly on their own layer
  aimMarker->sphereToMove = marker;
  aimMarker->verticalRotation = 0.0f;  // the marker sits under the crosshair
  aimMarker->radius = 6.0f;

  auto* fire = rig->AddComponent<ShootController>();
  fire->ShootFromPoint = launchPoint;
  fire->RayCastBallPoint = marker;
  fire->RocketPrefab = rocketTemplate;
  fire->TheCamera = camera;
}

}  // namespace game::content
