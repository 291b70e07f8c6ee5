/*
 * Start fills the two lists and launches the sequence, which gives the group a destination and
 * then restarts itself through ForceRefind. FixedUpdate works on the same agents list and calls
 * ForceRefind early on an arrival. Because each restart stops the sequence by name first, the old
 * wait never fires on top of the new one.
 */
#include "enemies/NavAgentController.h"

#include "destruction/RagdollController.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"

namespace game {

using platform::GameObject;
using platform::NavMeshAgent;
using platform::Random;

namespace {
constexpr const char* kSequence = "MoveToWaypoint";

// Clears the list first, so filling it again does not duplicate entries.
void ChildrenOf(const GameObject& parent, std::vector<platform::Ref<GameObject>>& out) {
  out.clear();
  for (platform::Transform* child : parent.transform()->children()) out.emplace_back(child->gameObject());
}
}  // namespace

void NavAgentController::Start() {
  navPoints = GameObject::Find("NavPoints");
  if (!navAgentsParent) return;
  // Filled before the waypoint check, so FixedUpdate can still switch off dead members' agents
  // when there are no waypoints.
  ChildrenOf(*navAgentsParent, agents);
  if (!navPoints) return;
  ChildrenOf(*navPoints, waypoints);
  StartSequence(kSequence, MoveToWaypoint());
}

void NavAgentController::ForceRefind() {
  StopSequence(kSequence);
  StartSequence(kSequence, MoveToWaypoint());
}

platform::Sequence NavAgentController::MoveToWaypoint() {
  if (noMore) co_return;
  if (waypoints.empty()) co_return;
  // The pick is used as an index, so the upper bound has to be exclusive: with 4 waypoints only 0
  // to 3 are valid. The empty check above keeps the range from collapsing.
  const int pick = Random::Range(0, static_cast<int>(waypoints.size()));
  GameObject* waypoint = waypoints[static_cast<size_t>(pick)];
  if (waypoint == nullptr) co_return;
  const platform::Vector3 destination = waypoint->transform()->position();
  for (const auto& member : agents) {
    GameObject* soldier = member;
    if (soldier == nullptr) continue;
    const auto* ragdoll = soldier->GetComponent<RagdollController>();
    if (ragdoll == nullptr) co_return;
    // Tested before the agent is fetched, so a dead member is passed over whether or not it has
    // one.
    if (ragdoll->alreadyReportedHit == 1) continue;
    auto* agent = soldier->GetComponent<NavMeshAgent>();
    if (agent == nullptr) co_return;
    agent->SetDestination(destination);
  }
  co_await Wait(Random::Range(kMinWait, kMaxWait));
  // Has to stay the last step, since it stops the very sequence that is calling it.
  ForceRefind();
}

void NavAgentController::FixedUpdate() {
  for (size_t i = 0; i < agents.size(); ++i) {
    GameObject* soldier = agents[i];
    if (soldier == nullptr) continue;
    const auto* ragdoll = soldier->GetComponent<RagdollController>();
    if (ragdoll == nullptr) return;
    auto* agent = soldier->GetComponent<NavMeshAgent>();
    if (agent == nullptr) return;
    if (ragdoll->alreadyReportedHit == 1) {
      // The enabled test limits the switch-off to one call per death.
      if (agent->enabled()) agent->SetEnabled(false);
      continue;
    }
    // ForceRefind may run the new pick at once; the list itself stays as it is.
    if (agent->remainingDistance() <= kArrivalDistance) ForceRefind();
  }
}

void NavAgentController::Visit(platform::Visitor& v) {
  v.Field("navAgentsParent", navAgentsParent);
  v.Field("navPoints", navPoints);
  v.Field("noMore", noMore);
  v.Field("agents", agents);
  v.Field("waypoints", waypoints);
  v.Operation("ForceRefind", [this] { ForceRefind(); });
}

}  // namespace game
