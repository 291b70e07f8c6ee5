/*
 * Keeps a walking order for one object and hands it to the crowd that NavigationService owns. The
 * destination and the stopped flag live here and survive a rebuild of the crowd, so an order given
 * before a nav mesh exists is carried out once AddToCrowd succeeds. Crowd calls are made only
 * while crowdIndex_ is 0 or more. Positions come back through the service's EarlyUpdate, which
 * compares writtenPose_ with the object's pose version to tell its own writes from moves by other
 * code.
 */
#include "platform/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "platform/core/GameObject.h"
#include "platform/nav/NavigationService.h"

namespace platform {

namespace {
// A path with more corners is cut off at this count; remainingDistance then adds a straight line
// from the last corner to the destination.
constexpr int kMaxCorners = 64;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

float Distance(const float* a, const Vector3& b) { return glm::length(Vector3(a[0], a[1], a[2]) - b); }
}  // namespace

void NavMeshAgent::OnEnable() { NavigationService::Get().Register(*this); }

void NavMeshAgent::OnDisable() {
  // Current() may be null, whereas Get() would create a service just to leave it.
  if (NavigationService* service = NavigationService::Current()) service->Unregister(*this);
  hasDestination_ = false;
  arrived_ = false;
}

void NavMeshAgent::OnValidate() {
  if (NavigationService* service = NavigationService::Current()) service->ApplyParameters(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  NavigationService* service = NavigationService::Current();
  // Stored before the checks, so AddToCrowd can still request it later when this call returns
  // false.
  destination_ = target;
  hasDestination_ = true;
  if (service == nullptr || crowdIndex_ < 0) return false;
  if (stopped_) return true;  // kept for when the agent goes on
  return service->RequestTarget(*this, target);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  if (stopped == stopped_) return;
  stopped_ = stopped;
  NavigationService* service = NavigationService::Current();
  if (service == nullptr || crowdIndex_ < 0) return;
  if (stopped) {
    // Drops only the crowd's target; destination_ stays, so resuming can request it again.
    service->crowd()->resetMoveTarget(crowdIndex_);
  } else if (hasDestination_) {
    service->RequestTarget(*this, destination_);
  }
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  arrived_ = false;
  NavigationService* service = NavigationService::Current();
  if (service != nullptr && crowdIndex_ >= 0) service->crowd()->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::Warp(const Vector3& position) {
  NavigationService* service = NavigationService::Current();
  if (service == nullptr || !service->navMesh().IsBuilt()) return false;
  Vector3 onMesh;
  if (!service->navMesh().SamplePosition(position, 2.0f, onMesh)) {
    if (crowdIndex_ >= 0) {
      // The rejected position may already be in the transform, so the object goes back to its
      // crowd agent. Recording the pose version keeps EarlyUpdate from warping it again.
      const float* p = service->crowd()->getAgent(crowdIndex_)->npos;
      transform()->SetPosition({p[0], p[1], p[2]});
      writtenPose_ = transform()->poseVersion();
    }
    return false;
  }
  // Must come first: AddToCrowd returns at once for an agent that still has an index. It also
  // renews the target, so a walk continues after the warp.
  service->RemoveFromCrowd(*this);
  transform()->SetPosition(onMesh);
  return service->AddToCrowd(*this);
}

Vector3 NavMeshAgent::velocity() const {
  NavigationService* service = NavigationService::Current();
  if (service == nullptr || crowdIndex_ < 0) return Vector3(0.0f);
  const float* v = service->crowd()->getAgent(crowdIndex_)->vel;
  return {v[0], v[1], v[2]};
}

bool NavMeshAgent::pathPending() const {
  NavigationService* service = NavigationService::Current();
  if (service == nullptr || crowdIndex_ < 0 || !hasDestination_) return false;
  const unsigned char state = service->crowd()->getAgent(crowdIndex_)->targetState;
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0.0f;
  NavigationService* service = NavigationService::Current();
  if (service == nullptr || crowdIndex_ < 0) return kInfinity;
  const dtCrowdAgent* a = service->crowd()->getAgent(crowdIndex_);
  // In these states the corridor need not lead to the destination, so its length would mean
  // nothing.
  if (arrived_ || stopped_ || a->targetState != DT_CROWDAGENT_TARGET_VALID) return Distance(a->npos, destination_);
  // Along the corridor: its string-pulled corners from the agent to the end of its path.
  float corners[kMaxCorners * 3];
  int count = 0;
  const dtPathCorridor& corridor = a->corridor;
  if (dtStatusFailed(service->navMesh().query()->findStraightPath(
          corridor.getPos(), corridor.getTarget(), corridor.getPath(), corridor.getPathCount(), corners, nullptr,
          nullptr, &count, kMaxCorners)) ||
      count == 0)
    return Distance(a->npos, destination_);
  // With the agent at (0,0,0), corners (0,0,0), (3,0,0), (3,0,4) and destination (3,0,6), the sum
  // is 0 + 3 + 4, plus 2 for the last gap: 9.
  float length = dtVdist(a->npos, corners);
  for (int i = 1; i < count; ++i) length += dtVdist(&corners[(i - 1) * 3], &corners[i * 3]);
  // A path that ends short of the destination (unreachable) leaves the rest as the crow flies.
  const Vector3 end{corners[(count - 1) * 3], corners[(count - 1) * 3 + 1], corners[(count - 1) * 3 + 2]};
  return length + glm::length(end - destination_);
}

}  // namespace platform
