#pragma once
// HumanRig: the bones of a character that the animator's IK pass moves, set by the content that
// builds the character. Each limb is a chain of three bones (upper, middle, end: shoulder, elbow,
// hand; hip, knee, foot); the head turns for the look-at. Empty bones switch their goal off.

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace platform {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
inline constexpr int kAvatarIKGoalCount = 4;

struct LimbBones {
  Ref<GameObject> upper;
  Ref<GameObject> middle;
  Ref<GameObject> end;

  void Visit(Visitor& v) {
    v.Field("upper", upper);
    v.Field("middle", middle);
    v.Field("end", end);
  }
};

struct HumanRig {
  LimbBones leftLeg;
  LimbBones rightLeg;
  LimbBones leftArm;
  LimbBones rightArm;
  Ref<GameObject> head;  ///< turned so that its forward (+z) axis points at the look-at position

  const LimbBones& Limb(AvatarIKGoal goal) const {
    switch (goal) {
      case AvatarIKGoal::LeftFoot: return leftLeg;
      case AvatarIKGoal::RightFoot: return rightLeg;
      case AvatarIKGoal::LeftHand: return leftArm;
      case AvatarIKGoal::RightHand: return rightArm;
    }
    return leftLeg;
  }
  void Visit(Visitor& v) {
    v.Field("leftLeg", leftLeg);
    v.Field("rightLeg", rightLeg);
    v.Field("leftArm", leftArm);
    v.Field("rightArm", rightArm);
    v.Field("head", head);
  }
};

}  // namespace platform
