#pragma once
// An animator controller: the bool parameters an animator has, its states (each plays one clip,
// looping or not, at a speed) and the transitions between them. One controller is shared (by
// shared_ptr) between every animator that uses it, including every copy of a template, and is
// not changed once an animator plays it; the per-animator values (parameters, the playing state)
// live in the Animator.
//
// Built in code by the content builders:
//
//   auto controller = std::make_shared<AnimatorController>();
//   controller->AddParameter("Aiming", false);
//   controller->AddState("Idle", idleClip);                   // the first state is the default
//   controller->AddState("Aim", aimClip, /*loop=*/false);
//   controller->AddTransition("Idle", "Aim", {{"Aiming", true}}, 0.05f);
//   controller->AddTransition("Aim", "Idle", {{"Aiming", false}}, 0.1f);
//   animator->controller = controller;
//
// Transition rule (checked once per animator step, while no transition runs): the first
// transition, in order of addition, out of the current state whose conditions all hold and whose
// exit time (if any) has been reached starts. A running transition is not interrupted.
//
// Bad content (a state or parameter name that does not exist, a negative speed or duration) is
// refused or corrected with an error naming the controller's `name` and what was wrong.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace platform {

struct AnimatorControllerParameter {
  std::string name;
  bool defaultValue = false;
};

struct AnimatorState {
  std::string name;
  AnimationClipRef clip;  ///< may be empty: the state then animates nothing
  bool loop = true;
  float speed = 1.0f;  ///< clip seconds per second; 0 holds the clip
};

/// Holds when the parameter's value equals `expected`.
struct AnimatorCondition {
  std::string parameter;
  bool expected = true;
};

struct AnimatorTransition {
  int from = 0;  ///< state index
  int to = 0;    ///< state index
  std::vector<AnimatorCondition> conditions;  ///< all must hold
  float duration = 0.0f;  ///< seconds over which the two clips are blended; 0 switches at once
  /// Normalized time of the source state (1 = one whole clip) from which the transition may
  /// start; negative means the transition waits for its conditions only.
  float exitTime = -1.0f;
};

class AnimatorController {
 public:
  std::string name = "Controller";
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;  ///< the state an animator enters when it starts playing

  /// Adds a bool parameter (a repeated name is refused with an error); returns its index or -1.
  int AddParameter(std::string parameterName, bool defaultValue = false);
  /// Adds a state; returns its index. A negative speed is an error and becomes 0.
  int AddState(std::string stateName, AnimationClipRef clip, bool loop = true, float speed = 1.0f);
  /// Adds a transition between two named states on conditions over named parameters; false
  /// (and nothing added) when a state or parameter does not exist.
  bool AddTransition(std::string_view from, std::string_view to,
                     std::vector<AnimatorCondition> conditions, float duration,
                     float exitTime = -1.0f);
  /// Makes the named state the default one; false when there is none of that name.
  bool SetDefaultState(std::string_view stateName);

  int FindState(std::string_view stateName) const;      ///< -1 when absent
  int FindParameter(std::string_view parameter) const;  ///< -1 when absent
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace platform
