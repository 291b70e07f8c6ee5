/*
 * Compares the agent's ground speed with a threshold each frame and writes the animator only when
 * the result changes.
 */
#include "enemies/SoldierGait.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"

namespace game {

void SoldierGait::Update() {
  auto* agent = GetComponent<platform::NavMeshAgent>();
  auto* animator = GetComponent<platform::Animator>();
  if (agent == nullptr || animator == nullptr || !animator->HasParameter("Walking")) return;
  const platform::Vector3 v = agent->velocity();
  // Squares avoid a root, and y is ignored: velocity (0.2, 1, 0.2) gives 0.08, below 0.09, so it
  // counts as standing.
  const bool walking = agent->enabled() && v.x * v.x + v.z * v.z > kWalkingSpeed * kWalkingSpeed;
  if (animator->GetBool("Walking") != walking) animator->SetBool("Walking", walking);
}

}  // namespace game
