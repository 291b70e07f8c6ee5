/*
 * Applies target poses in the animator's IK callback, using the animator reference that Start
 * fetched once. The flags and targets are read again on every call, so a change shows at the next
 * pass. Pin does the work shared by hands and feet, while the gaze is set directly.
 */
#include "enemies/IKControl.h"

namespace game {

using platform::AvatarIKGoal;
using platform::GameObject;

namespace {
// Takes the target by reference, so the caller must test it for null first.
void Pin(platform::Animator& animator, AvatarIKGoal goal, const GameObject& target) {
  animator.SetIKPositionWeight(goal, 1.0f);
  animator.SetIKRotationWeight(goal, 1.0f);
  animator.SetIKPosition(goal, target.transform()->position());
  animator.SetIKRotation(goal, target.transform()->rotation());
}
}  // namespace

void IKControl::Start() { animator = GetComponent<platform::Animator>(); }

void IKControl::OnAnimatorIK(int /*layerIndex*/) {
  platform::Animator* a = animator;
  // Also covers calls that arrive before Start has filled the reference.
  if (a == nullptr) return;
  if (ikActive) {
    if (lookObj && IkHead) {
      a->SetLookAtWeight(1.0f);
      a->SetLookAtPosition(lookObj->transform()->position());
    }
    if (rightFootObj && IkFeet) Pin(*a, AvatarIKGoal::RightFoot, *rightFootObj);
    if (leftFootObj && IkFeet) Pin(*a, AvatarIKGoal::LeftFoot, *leftFootObj);
    if (rightHandObj && IkHands) Pin(*a, AvatarIKGoal::RightHand, *rightHandObj);
    if (leftHandObj && IkHands) Pin(*a, AvatarIKGoal::LeftHand, *leftHandObj);
    return;
  }
  // Only this path writes zero weights; a group flag cleared while ikActive stays on merely skips
  // that group's calls.
  for (AvatarIKGoal goal : {AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot, AvatarIKGoal::RightHand,
                            AvatarIKGoal::LeftHand}) {
    a->SetIKPositionWeight(goal, 0.0f);
    a->SetIKRotationWeight(goal, 0.0f);
  }
  a->SetLookAtWeight(0.0f);
}

void IKControl::Visit(platform::Visitor& v) {
  v.Field("animator", animator);
  v.Field("ikActive", ikActive);
  v.Field("IkHands", IkHands);
  v.Field("IkFeet", IkFeet);
  v.Field("IkHead", IkHead);
  v.Field("rightFootObj", rightFootObj);
  v.Field("leftFootObj", leftFootObj);
  v.Field("rightHandObj", rightHandObj);
  v.Field("leftHandObj", leftHandObj);
  v.Field("lookObj", lookObj);
}

}  // namespace game
