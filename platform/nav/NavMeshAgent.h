#pragma once
// NavMeshAgent: moves its object over the scene's nav mesh toward a destination, as one agent of
// the navigation service's crowd, which steers agents around each other and keeps them apart.
//
// The crowd moves agents once per frame, before Update (see NavigationService.h); the agent's
// object gets the new position (and, with updateRotation, faces where it walks). Code that moves
// the object itself, or calls Warp, puts the agent there. An agent joins the crowd when it is
// enabled and the scene has a nav mesh (or as soon as one is built), placed on the nearest point
// of the mesh; disabling it takes it out of the crowd and forgets its path.
//
// remainingDistance is the distance along the current path to the destination; while the path
// is being planned it is the straight-line distance, and with no destination it is 0. An agent
// that is not on a nav mesh has an infinite remaining distance once it was given a destination.

#include <cstdint>
#include <limits>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;              ///< top speed, units per second
  float acceleration = 8.0f;       ///< units per second squared
  float radius = 0.4f;             ///< kept from other agents and walls
  float height = 1.8f;
  float stoppingDistance = 0.0f;   ///< stops this close to the destination
  bool updateRotation = true;      ///< turn the object toward its walking direction

  /// Sets where to walk; false when there is no nav mesh under the agent or near the point.
  bool SetDestination(const Vector3& target);
  /// The destination last set (where it lies on the mesh once planned).
  Vector3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  float remainingDistance() const;
  /// The path is still being planned.
  bool pathPending() const;
  /// Stops walking (true) or goes on toward the destination (false).
  bool isStopped() const { return stopped_; }
  void SetIsStopped(bool stopped);
  /// Forgets the destination; the agent slows to a halt.
  void ResetPath();
  /// Moves the agent to `position` at once (onto the nearest point of the mesh); false when the
  /// point is not near the mesh (the agent then stays where it was).
  bool Warp(const Vector3& position);
  Vector3 velocity() const;
  /// In the crowd, on a nav mesh.
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;
  void Visit(Visitor& v) override {
    v.Field("speed", speed);
    v.Field("acceleration", acceleration);
    v.Field("radius", radius);
    v.Field("height", height);
    v.Field("stoppingDistance", stoppingDistance);
    v.Field("updateRotation", updateRotation);
  }

 private:
  friend class NavigationService;

  int crowdIndex_ = -1;
  Vector3 destination_{0.0f};
  bool hasDestination_ = false;
  bool stopped_ = false;
  bool arrived_ = false;  ///< within the stopping distance: the crowd target was dropped
  std::uint64_t writtenPose_ = 0;  ///< the object's pose version after the last write-back
};

}  // namespace platform
