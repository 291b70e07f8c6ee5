#pragma once
// The animation service: runs every active and enabled Animator once per frame in the frame's
// animation step (EngineService::LateUpdate, after every behaviour's LateUpdate), in the order
// the animators were enabled, then the IK pass.
//
// The IK pass runs after every pose of the frame is written: it calls OnAnimatorIK(0) on the
// components of each animator's object whose `ikPass` is set, then solves the look-at and limb
// goals they set on the animator's rig (two-bone IK, see Animator.h).
//
// The service adds itself to the engine the first time an animator is enabled, like the physics
// service, so neither the app nor a scene test registers it.

#include <vector>

#include "platform/core/EngineService.h"

namespace platform {

class Animator;

class AnimationSystem final : public EngineService {
 public:
  AnimationSystem();
  ~AnimationSystem() override;

  /// The registered service, added to the engine when there is none.
  static AnimationSystem& Get();
  /// The registered service, or nullptr (no animator was enabled since the last reset).
  static AnimationSystem* Current() { return current_; }

  void Register(Animator& animator);
  void Unregister(Animator& animator);
  int AnimatorCount() const { return static_cast<int>(animators_.size()); }

  void LateUpdate() override;

 private:
  void RunIkPass();

  static inline AnimationSystem* current_ = nullptr;
  std::vector<Animator*> animators_;  ///< in order of enabling; null slots while stepping
  bool stepping_ = false;
  bool holes_ = false;
};

}  // namespace platform
