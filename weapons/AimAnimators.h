#pragma once
// The "Aiming" parameter that the aim rig's animator and the aiming panel's animator share: the
// aim camera and fire control set it on one or both of them.

#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

inline constexpr std::string_view kAimingParameter = "Aiming";

/// The animator on `panel`, or nullptr when the panel or its animator is missing.
inline platform::Animator* PanelAnimator(const platform::Ref<platform::GameObject>& panel) {
  platform::GameObject* object = panel.Get();
  return object != nullptr ? object->GetComponent<platform::Animator>() : nullptr;
}

}  // namespace game
