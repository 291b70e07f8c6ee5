/*
 * Builds a controller's tables as content code calls it. A transition's state names are resolved
 * to indices when it is added, so states and parameters have to exist before the transitions that
 * name them; conditions keep their parameter names, which are only checked here. Both lookups are
 * linear searches that return the first match or -1. Bad input is logged under the controller's
 * name, then refused or corrected.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>

#include "platform/core/Log.h"

namespace platform {

int AnimatorController::AddParameter(std::string parameterName, bool defaultValue) {
  if (FindParameter(parameterName) >= 0) {
    Log::Error("AnimatorController \"" + name + "\": parameter \"" + parameterName +
               "\" is declared twice; the second is ignored");
    return -1;
  }
  parameters.push_back({std::move(parameterName), defaultValue});
  return static_cast<int>(parameters.size()) - 1;
}

int AnimatorController::AddState(std::string stateName, AnimationClipRef clip, bool loop, float speed) {
  // The negated comparison also catches NaN, which fails every ordered comparison; isfinite adds
  // positive infinity.
  if (!(speed >= 0.0f) || !std::isfinite(speed)) {
    Log::Error("AnimatorController \"" + name + "\": state \"" + stateName +
               "\" has a speed that is negative or not a number; it plays at speed 0");
    speed = 0.0f;
  }
  if (FindState(stateName) >= 0) {
    Log::Warning("AnimatorController \"" + name + "\": a second state is named \"" + stateName +
                 "\"; transitions by that name reach the first");
  }
  // A duplicate is still appended, so the returned index reaches it although FindState stops at
  // the earlier one: after adding Idle, Aim, Idle the last call returns 2 while FindState("Idle")
  // gives 0.
  states.push_back({std::move(stateName), std::move(clip), loop, speed});
  return static_cast<int>(states.size()) - 1;
}

bool AnimatorController::AddTransition(std::string_view from, std::string_view to,
                                       std::vector<AnimatorCondition> conditions, float duration,
                                       float exitTime) {
  const std::string where = "AnimatorController \"" + name + "\": transition \"" + std::string(from) +
                            "\" -> \"" + std::string(to) + "\"";
  // Filled locally and pushed only after every name has been found, so a refusal leaves the
  // transition list as it was.
  AnimatorTransition transition;
  transition.from = FindState(from);
  transition.to = FindState(to);
  if (transition.from < 0 || transition.to < 0) {
    Log::Error(where + " names a state that does not exist; it is not added");
    return false;
  }
  for (const AnimatorCondition& condition : conditions) {
    if (FindParameter(condition.parameter) < 0) {
      Log::Error(where + " tests parameter \"" + condition.parameter +
                 "\", which does not exist; it is not added");
      return false;
    }
  }
  if (!(duration >= 0.0f) || !std::isfinite(duration)) {
    Log::Error(where + " has a duration that is negative or not a number; it switches at once");
    duration = 0.0f;
  }
  // No ordered comparison with NaN can hold, so it is turned into the value that means no exit
  // time.
  if (std::isnan(exitTime)) exitTime = -1.0f;
  transition.conditions = std::move(conditions);
  transition.duration = duration;
  transition.exitTime = exitTime;
  transitions.push_back(std::move(transition));
  return true;
}

bool AnimatorController::SetDefaultState(std::string_view stateName) {
  const int state = FindState(stateName);
  if (state < 0) {
    Log::Error("AnimatorController \"" + name + "\": no state \"" + std::string(stateName) +
               "\" to make the default");
    return false;
  }
  defaultState = state;
  return true;
}

int AnimatorController::FindState(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view parameter) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameter) return static_cast<int>(i);
  return -1;
}

}  // namespace platform
