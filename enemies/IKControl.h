#pragma once
// Pins a character's hands, feet and gaze to target objects in the animator's IK pass (the
// animator needs `ikPass` and a rig). With `ikActive`, each goal whose target is set and whose
// group (IkHead, IkFeet, IkHands) is on gets weight 1 at the target's world position (and
// rotation, for hands and feet), in the order look-at, right foot, left foot, right hand, left
// hand; goals without a target are left as they are. Without `ikActive` every weight goes to 0.

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class IKControl : public platform::Behaviour {
 public:
  platform::Ref<platform::Animator> animator;  ///< taken from its own object at start
  bool ikActive = false;
  bool IkHands = true;
  bool IkFeet = true;
  bool IkHead = true;
  platform::Ref<platform::GameObject> rightFootObj;
  platform::Ref<platform::GameObject> leftFootObj;
  platform::Ref<platform::GameObject> rightHandObj;
  platform::Ref<platform::GameObject> leftHandObj;
  platform::Ref<platform::GameObject> lookObj;

  void Start() override;
  void OnAnimatorIK(int layerIndex) override;
  void Visit(platform::Visitor& v) override;
};

}  // namespace game
