#pragma once
// A soldier that a blast turns into a ragdoll. Lives on the soldier's root (tag "Enemy", a rigid
// body, a capsule collider, an animator and a SwitchMaterialDravo).
//
// At start the eleven bones are found by name among the active objects of the soldier's
// hierarchy (exact, case-sensitive; when several carry a name each is set up and the last one
// stays in the arrays): their rigid bodies are made kinematic, their colliders triggers, and they
// are tagged "BodyPart". Index 5, the spine, is the reference bone.
//
// GoRag (first call only): the root is tagged "Dead"; the coin effect appears at the spine; the
// player earns 1 cash; the root's capsule is disabled; the gun is dropped (detached, dynamic);
// the animator stops; every bone turns dynamic and solid; the spine is kicked upward (an impulse
// of 500) and the material fade starts. A missing reference ends GoRag where it is met; the
// soldier stays marked dead.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
class Rigidbody;
}  // namespace platform

namespace game {

class RagdollController : public platform::Behaviour {
 public:
  static constexpr int kBoneCount = 11;
  static constexpr int kSpineIndex = 5;
  static constexpr float kKickImpulse = 500.0f;  ///< N·s on the spine, along world up
  static constexpr float kCashPerSoldier = 1.0f;

  std::string HipsName = "mixamorig:Hips";
  std::string LeftUpperLegName = "mixamorig:LeftUpLeg";
  std::string LeftLegName = "mixamorig:LeftLeg";
  std::string RightUpperLegName = "mixamorig:RightUpLeg";
  std::string RightLegName = "mixamorig:RightLeg";
  std::string SpineName = "mixamorig:Spine";
  std::string LeftArmName = "mixamorig:LeftArm";
  std::string LeftForearmName = "mixamorig:LeftForeArm";
  std::string HeadName = "mixamorig:Head";
  std::string RightArmName = "mixamorig:RightArm";
  std::string RightForearmName = "mixamorig:RightForeArm";
  std::vector<platform::Ref<platform::Rigidbody>> RagBodies;   ///< by bone index; built at start
  std::vector<platform::Ref<platform::Collider>> RagColliders;  ///< by bone index
  std::vector<std::string> BodyPartNames;                       ///< the eleven names, by index
  int alreadyReportedHit = 0;                                   ///< 1 once switched to a ragdoll
  platform::Ref<platform::GameObject> Gun;      ///< the gun, a child with its own kinematic body
  platform::Ref<platform::GameObject> WinCoin;  ///< coin effect template shown where it dies

  void Start() override;
  /// Switches the soldier to a ragdoll; acts on the first call only.
  void GoRag();

  void Visit(platform::Visitor& v) override;

 private:
  /// Sets up every active object named `boneName` in the hierarchy below `node`; false when one
  /// lacks its rigid body or collider.
  bool SetUpBone(platform::GameObject& node, int index);
};

}  // namespace game
