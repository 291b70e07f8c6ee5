/*
 * Draws an animator's live playback state and lets its bool parameters be toggled. Registration
 * ties the draw function to the Animator type; the function reads through the animator's getters
 * and writes back only through SetBool.
 */
#include "platform/anim/AnimatorInspector.h"

#include <imgui.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/ui/InspectorPanels.h"

namespace platform {

namespace {

void DrawAnimatorPanel(Component& component) {
  // The unchecked cast relies on the panel being registered under typeid(Animator).
  auto& animator = static_cast<Animator&>(component);
  if (!animator.controller) {
    ImGui::TextDisabled("no controller");
    return;
  }
  // Copied into a string because %s needs a terminating zero, which a string_view does not
  // promise.
  const std::string state(animator.currentStateName());
  ImGui::Text("controller \"%s\"", animator.controller->name.c_str());
  ImGui::Text("state %s  %.2f s (%.2f clips)", state.c_str(), animator.currentStateTime(),
              animator.currentStateNormalizedTime());
  if (animator.IsInTransition(0)) {
    const std::string next(animator.nextStateName());
    ImGui::Text("transition %s -> %s  %.0f%%", state.c_str(), next.c_str(),
                animator.transitionProgress() * 100.0f);
  } else {
    ImGui::TextDisabled("no transition");
  }
  // A copy: SetBool from a checkbox must not change the list being drawn.
  const std::vector<AnimatorParameter> parameters = animator.parameters();
  for (const AnimatorParameter& parameter : parameters) {
    // Checkbox edits this local and returns true only when it was toggled, so an untouched
    // parameter is not set again.
    bool value = parameter.value;
    if (ImGui::Checkbox(parameter.name.c_str(), &value)) animator.SetBool(parameter.name, value);
  }
}

}  // namespace

void RegisterAnimatorInspector() { RegisterInspectorPanel(typeid(Animator), &DrawAnimatorPanel); }

}  // namespace platform
