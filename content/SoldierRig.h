#pragma once
// What a soldier of a layout gets on top of the soldier template: the IK rig (hand and foot tips
// added at the ends of the forearms and shins), an IKControl that keeps the left hand on the
// rifle's barrel and the gaze on the launcher, and for a walker its NavMeshAgent, the patrol
// controller (an aim clip while it stands, a walk clip while "Walking") and SoldierGait. A soldier
// that never walks keeps the template's idle clip.

#include "platform/core/GameObject.h"

namespace game::content {

void RigSoldier(platform::GameObject& soldier, bool walking);

}  // namespace game::content
