#pragma once
// A group of walking soldiers. When it starts it lists the group (the direct children of
// `navAgentsParent`) and the waypoints (the direct children of the scene object "NavPoints"),
// then runs "MoveToWaypoint": every living member is sent to one waypoint picked at random, and
// after 6 to 20 s of game time (or as soon as any living member is within 2 units of its
// destination, checked each physics step) a fresh pick is made. Dead members (their
// RagdollController's `alreadyReportedHit` is 1) are never sent and never tested; members
// removed from the scene are skipped. With `noMore` the group is never sent anywhere.
//
// A dead member's NavMeshAgent is switched off at the next physics step, so the crowd no longer
// drags the ragdoll along its last path.
//
// An empty waypoint list, a missing "NavPoints" object or a member without a NavMeshAgent or
// RagdollController ends the callback it is met in; a sequence that fails waits for the next
// restart.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace game {

class NavAgentController : public platform::Behaviour {
 public:
  static constexpr float kMinWait = 6.0f;          ///< s of game time between picks, at least
  static constexpr float kMaxWait = 20.0f;         ///< and at most
  static constexpr float kArrivalDistance = 2.0f;  ///< remaining distance that counts as arrived

  platform::Ref<platform::GameObject> navAgentsParent;  ///< its direct children are the group
  platform::Ref<platform::GameObject> navPoints;        ///< found by name "NavPoints" at start
  bool noMore = false;                                  ///< never send the group anywhere
  std::vector<platform::Ref<platform::GameObject>> agents;     ///< the soldiers, in child order
  std::vector<platform::Ref<platform::GameObject>> waypoints;  ///< in child order

  void Start() override;
  void FixedUpdate() override;
  /// Stops every running "MoveToWaypoint" of this component and starts a new one.
  void ForceRefind();
  platform::Sequence MoveToWaypoint();

  void Visit(platform::Visitor& v) override;
};

}  // namespace game
