// The animator's IK goals and their solve on the rig (see Animator.h).
#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/Slerp.h"
#include "platform/anim/TwoBoneIK.h"
#include "platform/core/GameObject.h"

namespace platform {

namespace {
float Weight(float w) { return std::clamp(w, 0.0f, 1.0f); }
}  // namespace

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) { goals_[Index(goal)].positionWeight = Weight(weight); }
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) { goals_[Index(goal)].rotationWeight = Weight(weight); }
void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) { goals_[Index(goal)].position = position; }
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
  // Slerp takes the arc cosine of its inputs' dot product, which gives an angle only for unit
  // quaternions.
  goals_[Index(goal)].rotation = glm::normalize(rotation);
}
void Animator::SetLookAtWeight(float weight) { lookAtWeight_ = Weight(weight); }

// Has to run before the bone is turned, since the first rotation stored is the one put back; a
// bone shared by two limbs keeps that first entry. The 13 slots cover one solve: the head plus
// three bones for each of four limbs.
void Animator::SaveBone(GameObject* bone) {
  for (int i = 0; i < savedBoneCount_; ++i) {
    if (savedBones_[i].bone.Get() == bone) return;
  }
  savedBones_[savedBoneCount_++] = {bone, bone->transform()->localRotation()};
}

void Animator::RestoreIKPose() {
  for (int i = 0; i < savedBoneCount_; ++i) {
    if (GameObject* bone = savedBones_[i].bone) bone->transform()->SetLocalRotation(savedBones_[i].localRotation);
  }
  // Emptying the list makes a repeated call do nothing and frees the slots for the next solve.
  savedBoneCount_ = 0;
}

void Animator::SolveIK() {
  RestoreIKPose();  // a second solve in one frame starts from the animated pose too
  if (GameObject* head = rig.head; head != nullptr && lookAtWeight_ > 0.0f) {
    Transform& t = *head->transform();
    const Vector3 toTarget = lookAtPosition_ - t.position();
    // Closer than 0.0001 units there is no usable direction to turn toward.
    if (glm::dot(toTarget, toTarget) > 1e-8f) {
      SaveBone(head);
      const Quaternion now = t.rotation();
      // The world-space turn goes on the left of the current rotation. With the target 60 degrees
      // off the forward axis and a weight of 0.5, the head turns 30 degrees.
      const Quaternion facing = RotationBetween(t.forward(), toTarget) * now;
      t.SetRotation(anim_detail::Slerp(now, facing, lookAtWeight_));
    }
  }
  for (int g = 0; g < kAvatarIKGoalCount; ++g) {
    const IKGoal& goal = goals_[g];
    if (goal.positionWeight <= 0.0f && goal.rotationWeight <= 0.0f) continue;
    const LimbBones& limb = rig.Limb(static_cast<AvatarIKGoal>(g));
    GameObject* upper = limb.upper;
    GameObject* middle = limb.middle;
    GameObject* end = limb.end;
    if (upper == nullptr || middle == nullptr || end == nullptr) continue;
    SaveBone(upper);
    SaveBone(middle);
    SaveBone(end);
    if (goal.positionWeight > 0.0f) {
      // With the end at x = 0, the goal at x = 2 and a weight of 0.25, the limb is solved for x =
      // 0.5.
      const Vector3 from = end->transform()->position();
      // Knees bend forward and elbows back/down when the limb starts out straight.
      const bool leg = g <= Index(AvatarIKGoal::RightFoot);
      // The leg test relies on the two feet coming first in AvatarIKGoal.
      const Vector3 hint = leg ? upper->transform()->forward() : -upper->transform()->forward();
      SolveTwoBoneIK(*upper->transform(), *middle->transform(), *end->transform(),
                     from + (goal.position - from) * goal.positionWeight, hint);
    }
    // Comes after the bend, which turns the bones above the end and would carry an already aimed
    // end away from its goal rotation.
    if (goal.rotationWeight > 0.0f) {
      Transform& t = *end->transform();
      t.SetRotation(anim_detail::Slerp(t.rotation(), goal.rotation, goal.rotationWeight));
    }
  }
}

}  // namespace platform
