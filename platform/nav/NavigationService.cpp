/*
 * Owns the nav mesh and the crowd built on it, and keeps the objects of registered agents in step
 * with that crowd. Agents stay in agents_ while registered, whether or not they have a crowd
 * index, so each Build can place them anew. The crowd points into the mesh, so it is created after
 * the mesh and freed before it. Each frame EarlyUpdate first passes outside moves and changed
 * settings to the crowd, then advances it, then writes the results back to the transforms.
 */
#include "platform/nav/NavigationService.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/core/DebugDraw.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshAgent.h"

namespace platform {

namespace {

// Used both to set up the crowd and to clamp each agent's radius, so no agent exceeds what the
// crowd was initialised for.
constexpr float kMaxAgentRadius = 2.0f;
const Vector4 kNavLineColor{0.2f, 0.9f, 1.0f, 1.0f};

// Appends to the caller's list without clearing it, and adds nothing when there is no service or
// the view is switched off.
void NavMeshLines(std::vector<DebugDrawLine>& out) {
  NavigationService* service = NavigationService::Current();
  if (service == nullptr || !NavigationService::showInDebugView) return;
  static std::vector<NavDebugLine> lines;  // the debug view's own scratch, reused
  lines.clear();
  service->navMesh().DebugLines(lines);
  for (const NavDebugLine& line : lines) out.push_back({line.from, line.to, kNavLineColor});
}

// Turns the agent's public fields into values the crowd can work with, since those fields may hold
// anything. Both ranges grow with the clamped radius: 0.4 gives a collision range of 4.8 and an
// optimization range of 12. Filter type 0 is the same filter RequestTarget searches with.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent) {
  dtCrowdAgentParams p{};
  p.radius = std::clamp(agent.radius, 0.05f, kMaxAgentRadius);
  p.height = std::max(agent.height, 0.1f);
  p.maxAcceleration = std::max(agent.acceleration, 0.0f);
  p.maxSpeed = std::max(agent.speed, 0.0f);
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 3;
  p.separationWeight = 2.0f;
  p.queryFilterType = 0;
  return p;
}

}  // namespace

NavigationService::NavigationService() {
  if (current_ == nullptr) current_ = this;
  agents_.reserve(kMaxAgents);
  DebugDraw::AddSource(&NavMeshLines);
}

NavigationService::~NavigationService() {
  // Agents may outlive the service, so none may keep an index into the freed crowd.
  for (NavMeshAgent* agent : agents_) agent->crowdIndex_ = -1;
  dtFreeCrowd(crowd_);
  if (current_ == this) {
    current_ = nullptr;
    DebugDraw::RemoveSource(&NavMeshLines);
  }
}

// Relies on the constructor, which sets current_ when no other service holds it.
NavigationService& NavigationService::Get() {
  if (current_ == nullptr) Engine::AddService<NavigationService>();
  return *current_;
}

bool NavigationService::BuildFromScene(const NavMeshBuildSettings& settings, std::string& error) {
  NavGeometry geometry;
  const std::vector<GameObject*> roots = SceneManager::GetRootGameObjects();
  geometry.AddStaticColliders(roots);
  return Build(geometry.vertices, geometry.indices, settings, error, geometry.volumes);
}

bool NavigationService::Build(std::span<const Vector3> vertices, std::span<const int> indices,
                              const NavMeshBuildSettings& settings, std::string& error,
                              std::span<const NavVolume> volumes) {
  // The old crowd and mesh go before the new bake, so a failed Build leaves neither behind.
  Clear();
  if (!mesh_.Build(vertices, indices, volumes, settings, error)) return false;
  crowd_ = dtAllocCrowd();
  if (crowd_ == nullptr || !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_.detourMesh())) {
    Clear();
    error = "nav mesh: out of memory for the crowd";
    return false;
  }
  // The result is ignored: an agent too far from the mesh stays registered without an index, and
  // the build still succeeds.
  for (NavMeshAgent* agent : agents_) AddToCrowd(*agent);
  return true;
}

void NavigationService::Clear() {
  // Before the mesh, because the crowd's queries refer to it.
  ResetCrowd();
  mesh_.Clear();
}

// Agents keep their registration and destination, so the next Build puts them back and sends them
// on.
void NavigationService::ResetCrowd() {
  for (NavMeshAgent* agent : agents_) agent->crowdIndex_ = -1;
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
}

int NavigationService::agentsInCrowd() const {
  return static_cast<int>(std::count_if(agents_.begin(), agents_.end(),
                                        [](const NavMeshAgent* a) { return a->crowdIndex_ >= 0; }));
}

void NavigationService::Register(NavMeshAgent& agent) {
  // Registering twice must not list an agent twice, or EarlyUpdate would handle it twice a frame.
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
  if (crowd_ != nullptr) AddToCrowd(agent);
}

void NavigationService::Unregister(NavMeshAgent& agent) {
  RemoveFromCrowd(agent);
  std::erase(agents_, &agent);
}

// Returns whether the agent is in the crowd afterwards, so calling it for a member does nothing
// and gives true. The transform decides the starting point, which is why Warp moves the object
// first.
bool NavigationService::AddToCrowd(NavMeshAgent& agent) {
  if (crowd_ == nullptr || agent.crowdIndex_ >= 0) return agent.crowdIndex_ >= 0;
  Vector3 start;
  if (!mesh_.SamplePosition(agent.transform()->position(), 2.0f, start)) return false;
  const dtCrowdAgentParams params = ParamsOf(agent);
  const int index = crowd_->addAgent(&start.x, &params);
  if (index < 0) return false;  // the crowd is full: the agent stays where it is
  agent.crowdIndex_ = index;
  agent.transform()->SetPosition(start);
  // Read after SetPosition, so EarlyUpdate doesn't take this placement for a move by other code.
  agent.writtenPose_ = agent.transform()->poseVersion();
  if (agent.hasDestination_ && !agent.stopped_) RequestTarget(agent, agent.destination_);
  return true;
}

void NavigationService::RemoveFromCrowd(NavMeshAgent& agent) {
  if (crowd_ != nullptr && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

bool NavigationService::RequestTarget(NavMeshAgent& agent, const Vector3& target) {
  if (crowd_ == nullptr || agent.crowdIndex_ < 0) return false;
  const dtNavMeshQuery* query = crowd_->getNavMeshQuery();
  dtPolyRef ref = 0;
  float nearest[3];
  const float* extents = crowd_->getQueryHalfExtents();
  const float wide[3] = {extents[0] * 2.0f, extents[1] * 2.0f, extents[2] * 2.0f};
  // The search also succeeds when it finds no polygon, and then leaves ref at 0, so both must be
  // checked.
  if (dtStatusFailed(query->findNearestPoly(&target.x, wide, crowd_->getFilter(0), &ref, nearest)) || ref == 0)
    return false;
  // Since target may refer to destination_ itself, as when AddToCrowd calls, it must not be read
  // past this point; the request uses nearest.
  agent.destination_ = {nearest[0], nearest[1], nearest[2]};
  agent.arrived_ = false;
  return crowd_->requestMoveTarget(agent.crowdIndex_, ref, nearest);
}

void NavigationService::ApplyParameters(NavMeshAgent& agent) {
  if (crowd_ == nullptr || agent.crowdIndex_ < 0) return;
  const dtCrowdAgentParams params = ParamsOf(agent);
  crowd_->updateAgentParameters(agent.crowdIndex_, &params);
}

void NavigationService::EarlyUpdate() {
  if (crowd_ == nullptr) return;
  for (NavMeshAgent* agent : agents_) {
    if (agent->crowdIndex_ < 0) continue;
    // A differing version means other code moved the object since the last write-back. This has to
    // happen before the update, or the write-back below would undo the move.
    if (agent->transform()->poseVersion() != agent->writtenPose_) agent->Warp(agent->transform()->position());
    const dtCrowdAgent* a = crowd_->getAgent(agent->crowdIndex_);
    if (a->params.maxSpeed != std::max(agent->speed, 0.0f) || a->params.radius != agent->radius ||
        a->params.maxAcceleration != std::max(agent->acceleration, 0.0f))
      ApplyParameters(*agent);
  }
  crowd_->update(Time::deltaTime, nullptr);
  for (NavMeshAgent* agent : agents_) {
    if (agent->crowdIndex_ < 0) continue;
    const dtCrowdAgent* a = crowd_->getAgent(agent->crowdIndex_);
    const Vector3 position{a->npos[0], a->npos[1], a->npos[2]};
    Transform& t = *agent->transform();
    t.SetPosition(position);
    const Vector3 flat{a->vel[0], 0.0f, a->vel[2]};
    // The limit is on squared speed, so below 0.01 units per second the facing is kept;
    // normalizing a zero velocity would give no direction.
    if (agent->updateRotation && glm::dot(flat, flat) > 1e-4f) t.SetRotation(LookRotation(glm::normalize(flat)));
    // Taken after both writes, so neither counts as an outside move next frame.
    agent->writtenPose_ = t.poseVersion();
    // Braking starts its own stopping distance early (v^2 / 2a), so the agent halts at the mark.
    const float speedNow = glm::length(flat);
    // At speed 3.5 and acceleration 8 this is 12.25 / 16, about 0.77, so a stopping distance of 1
    // triggers at about 1.77. Zero acceleration would divide by zero.
    const float braking = a->params.maxAcceleration > 0.0f ? speedNow * speedNow / (2.0f * a->params.maxAcceleration) : 0.0f;
    // Waits for a valid target because until then remainingDistance is a straight line, which
    // could end the walk early beside a wall. Once arrived_ is set the target isn't dropped again
    // until RequestTarget clears the flag.
    if (agent->hasDestination_ && !agent->arrived_ && agent->stoppingDistance > 0.0f &&
        a->targetState == DT_CROWDAGENT_TARGET_VALID &&
        agent->remainingDistance() <= agent->stoppingDistance + braking) {
      agent->arrived_ = true;
      crowd_->resetMoveTarget(agent->crowdIndex_);
    }
  }
}

void NavigationService::OnSceneUnloaded(const Scene& /*scene*/) {
  Clear();
  bakeSettings = {};
}

}  // namespace platform
