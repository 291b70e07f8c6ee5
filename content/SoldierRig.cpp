#include "content/SoldierRig.h"

#include <memory>

#include "enemies/IKControl.h"
#include "enemies/SoldierGait.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/nav/NavMeshAgent.h"

namespace game::content {

using namespace platform;

namespace {

constexpr const char* kHips = "mixamorig:Hips";
const std::string kSpine = std::string(kHips) + "/mixamorig:Spine";

GameObject* Bone(GameObject& soldier, const std::string& path) {
  Transform* found = soldier.transform()->Find(path);
  return found != nullptr ? found->gameObject() : nullptr;
}

// An empty marker at a bone's tip: the end of a two-bone chain.
GameObject* Tip(GameObject* bone, const char* name, const Vector3& at) {
  if (bone == nullptr) return nullptr;
  GameObject* tip = GameObject::Create(name, bone->transform());
  tip->transform()->SetLocalPosition(at);
  return tip;
}

// Walk: legs swing 28 degrees either way in opposition, the arms swing the other way, the spine
// bobs; one stride per 0.9 s, which at the agents' 2.2 units per second is a one-metre step.
AnimationClipRef WalkClip() {
  auto walk = std::make_shared<AnimationClip>();
  walk->name = "SoldierWalk";
  walk->length = 0.9f;
  const std::string hips = kHips;
  const auto swing = [&](const std::string& path, float amount, float bias) {
    walk->AddTrack(path, AnimatedProperty::LocalRotation)
        .KeyEuler(0.0f, {bias + amount, 0, 0})
        .KeyEuler(0.45f, {bias - amount, 0, 0})
        .KeyEuler(0.9f, {bias + amount, 0, 0});
  };
  swing(hips + "/mixamorig:LeftUpLeg", 28.0f, 0.0f);
  swing(hips + "/mixamorig:RightUpLeg", -28.0f, 0.0f);
  walk->AddTrack(hips + "/mixamorig:LeftUpLeg/mixamorig:LeftLeg", AnimatedProperty::LocalRotation)
      .KeyEuler(0.0f, {0, 0, 0}).KeyEuler(0.225f, {-35, 0, 0}).KeyEuler(0.45f, {0, 0, 0}).KeyEuler(0.9f, {0, 0, 0});
  walk->AddTrack(hips + "/mixamorig:RightUpLeg/mixamorig:RightLeg", AnimatedProperty::LocalRotation)
      .KeyEuler(0.0f, {0, 0, 0}).KeyEuler(0.45f, {0, 0, 0}).KeyEuler(0.675f, {-35, 0, 0}).KeyEuler(0.9f, {0, 0, 0});
  swing(kSpine + "/mixamorig:LeftArm", -15.0f, 20.0f);
  walk->AddTrack(kSpine, AnimatedProperty::LocalRotation)
      .KeyEuler(0.0f, {3, 0, 0}).KeyEuler(0.225f, {5, 0, 0}).KeyEuler(0.45f, {3, 0, 0}).KeyEuler(0.675f, {5, 0, 0})
      .KeyEuler(0.9f, {3, 0, 0});
  walk->AddTrack(kSpine + "/mixamorig:RightArm", AnimatedProperty::LocalRotation)
      .KeyEuler(0.0f, {35, 0, 0}).KeyEuler(0.9f, {35, 0, 0});
  walk->AddTrack(kSpine + "/mixamorig:RightArm/mixamorig:RightForeArm", AnimatedProperty::LocalRotation)
      .KeyEuler(0.0f, {45, 0, 0}).KeyEuler(0.9f, {45, 0, 0});
  return walk;
}

// Aim: the rifle raised to the shoulder (upper arm 55 degrees forward, forearm bent up so the hand
// sits at shoulder height half a metre ahead), the head dipped to the sights, the legs straight;
// a slow sway of the spine keeps it alive. The IK pass keeps the left hand on the barrel and turns
// the gaze to the launcher.
AnimationClipRef AimClip() {
  auto aim = std::make_shared<AnimationClip>();
  aim->name = "SoldierAim";
  aim->length = 3.0f;
  const std::string hips = kHips;
  const auto hold = [&](const std::string& path, const Vector3& euler) {
    aim->AddTrack(path, AnimatedProperty::LocalRotation).KeyEuler(0.0f, euler).KeyEuler(3.0f, euler);
  };
  hold(hips + "/mixamorig:LeftUpLeg", {0, 0, 0});
  hold(hips + "/mixamorig:RightUpLeg", {0, 0, 0});
  hold(hips + "/mixamorig:LeftUpLeg/mixamorig:LeftLeg", {0, 0, 0});
  hold(hips + "/mixamorig:RightUpLeg/mixamorig:RightLeg", {0, 0, 0});
  aim->AddTrack(kSpine, AnimatedProperty::LocalRotation)
      .KeyEuler(0.0f, {4, 0, 0}).KeyEuler(1.5f, {5, 1.5f, 0}).KeyEuler(3.0f, {4, 0, 0});
  hold(kSpine + "/mixamorig:Head", {8, 0, 0});
  hold(kSpine + "/mixamorig:RightArm", {55, 0, 0});
  hold(kSpine + "/mixamorig:RightArm/mixamorig:RightForeArm", {75, 0, 0});
  hold(kSpine + "/mixamorig:LeftArm", {50, 0, -10});
  hold(kSpine + "/mixamorig:LeftArm/mixamorig:LeftForeArm", {60, 0, 0});
  return aim;
}

// The patrol controller every walker shares: it aims while it stands and walks on "Walking".
AnimatorControllerRef PatrolController() {
  static const AnimatorControllerRef patrol = [] {
    auto c = std::make_shared<AnimatorController>();
    c->name = "SoldierPatrol";
    c->AddParameter("Walking", false);
    c->AddState("Aim", AimClip());  // the default: a soldier that has not set off stands and aims
    c->AddState("Walk", WalkClip());
    c->AddTransition("Aim", "Walk", {{"Walking", true}}, 0.2f);
    c->AddTransition("Walk", "Aim", {{"Walking", false}}, 0.3f);
    return AnimatorControllerRef(c);
  }();
  return patrol;
}

}  // namespace

void RigSoldier(GameObject& soldier, bool walking) {
  auto* animator = soldier.GetComponent<Animator>();
  if (animator == nullptr) return;
  const std::string hips = kHips;
  HumanRig& rig = animator->rig;
  rig.leftLeg = {Bone(soldier, hips + "/mixamorig:LeftUpLeg"), Bone(soldier, hips + "/mixamorig:LeftUpLeg/mixamorig:LeftLeg"),
                 Tip(Bone(soldier, hips + "/mixamorig:LeftUpLeg/mixamorig:LeftLeg"), "LeftFoot", {0, -0.45f, 0})};
  rig.rightLeg = {Bone(soldier, hips + "/mixamorig:RightUpLeg"),
                  Bone(soldier, hips + "/mixamorig:RightUpLeg/mixamorig:RightLeg"),
                  Tip(Bone(soldier, hips + "/mixamorig:RightUpLeg/mixamorig:RightLeg"), "RightFoot", {0, -0.45f, 0})};
  rig.leftArm = {Bone(soldier, kSpine + "/mixamorig:LeftArm"), Bone(soldier, kSpine + "/mixamorig:LeftArm/mixamorig:LeftForeArm"),
                 Tip(Bone(soldier, kSpine + "/mixamorig:LeftArm/mixamorig:LeftForeArm"), "LeftHand", {0, -0.26f, 0})};
  rig.rightArm = {Bone(soldier, kSpine + "/mixamorig:RightArm"),
                  Bone(soldier, kSpine + "/mixamorig:RightArm/mixamorig:RightForeArm"),
                  Tip(Bone(soldier, kSpine + "/mixamorig:RightArm/mixamorig:RightForeArm"), "RightHand", {0, -0.26f, 0})};
  rig.head = Bone(soldier, kSpine + "/mixamorig:Head");
  animator->ikPass = true;

  auto* ik = soldier.AddComponent<IKControl>();
  ik->ikActive = true;
  ik->IkFeet = false;  // the clips place the feet; the hand holds the rifle and the head turns
  if (Transform* rifle = soldier.transform()->Find(kSpine + "/mixamorig:RightArm/mixamorig:RightForeArm/Rifle/Barrel"))
    ik->leftHandObj = rifle->gameObject();
  ik->lookObj = GameObject::Find("Main Camera");

  if (!walking) return;
  auto* agent = soldier.AddComponent<NavMeshAgent>();
  agent->speed = 2.2f;  // a patrol's walk, slow enough to be aimed at
  agent->acceleration = 6.0f;
  agent->radius = 0.45f;  // the segmented body's shoulders
  agent->height = 1.8f;
  animator->controller = PatrolController();
  soldier.AddComponent<SoldierGait>();
}

}  // namespace game::content
