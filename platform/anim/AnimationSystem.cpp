/*
 * Keeps the list of enabled animators and steps them once per frame: first the pose and events of
 * each, then an IK pass over the same list. Callbacks in either pass may register or unregister
 * animators, so both walk by index, and a removal during the step leaves a null slot that is
 * erased at the end.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

AnimationSystem::AnimationSystem() {
  // The first instance becomes the current one; a further instance does not displace it, and its
  // destructor leaves current_ alone.
  if (current_ == nullptr) current_ = this;
  animators_.reserve(64);
}

AnimationSystem::~AnimationSystem() {
  if (current_ == this) current_ = nullptr;
}

AnimationSystem& AnimationSystem::Get() {
  // The constructor sets current_, which the dereference below depends on.
  if (current_ == nullptr) Engine::AddService<AnimationSystem>();
  return *current_;
}

void AnimationSystem::Register(Animator& animator) {
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
    animators_.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
  const auto it = std::find(animators_.begin(), animators_.end(), &animator);
  if (it == animators_.end()) return;
  // Inside the step the slot is only cleared, so the walk by index stays in step.
  if (stepping_) {
    *it = nullptr;
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

void AnimationSystem::LateUpdate() {
  stepping_ = true;
  // By index: an event may enable animators (appended, they play this frame) or disable some.
  for (std::size_t i = 0; i < animators_.size(); ++i) {
    Animator* animator = animators_[i];
    if (animator == nullptr || !animator->isActiveAndEnabled()) continue;
    animator->RestoreIKPose();
    animator->Evaluate(animator->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime
                                                                                : Time::deltaTime);
  }
  // Runs as a second walk so that OnAnimatorIK can read the poses that the other animators wrote
  // this frame.
  RunIkPass();
  stepping_ = false;
  if (holes_) {
    std::erase(animators_, nullptr);
    holes_ = false;
  }
}

void AnimationSystem::RunIkPass() {
  for (std::size_t i = 0; i < animators_.size(); ++i) {
    Animator* animator = animators_[i];
    if (animator == nullptr || !animator->ikPass || !animator->isActiveAndEnabled()) continue;
    // OnAnimatorIK may destroy the object that owns `components`, so the Ref is tested before the
    // list is read again. The size is read on each turn because the list may change as well.
    Ref<GameObject> object = animator->gameObject();
    const auto& components = object->components();
    for (std::size_t c = 0; object && c < components.size(); ++c) {
      Component& component = *components[c];
      if (component.isActiveAndEnabled()) component.OnAnimatorIK(0);
    }
    if (object && animator->isActiveAndEnabled()) animator->SolveIK();
  }
}

}  // namespace platform
