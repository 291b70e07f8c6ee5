#pragma once
// Where contacts are decided: which pairs of collision objects the step examines, and which
// contact test runs for each.
//
// Pairs: triggers are examined against everything, static and sleeping colliders included (a
// rocket moved by its transform must enter a static building); solid pairs need one awake
// dynamic side, as usual; the shapes of one body never meet each other.
//
// Surfaces: a contact point's friction and bounciness are the averages of its two sides'. A
// side is a collision object, or, on a body of several colliders, the one collider the point
// lies on: each collider's shape carries its own surface (also read by the rolling resistance
// pass after the step).
//
// Tests: Bullet's own, except that hulls meet hulls and boxes through HullContactAlgorithm, a
// trigger meets a convex shape through TriggerOverlapAlgorithm (whether they meet, not how deep),
// and every other pair of convex shapes passes through the RestingPairCache, which carries over
// the points of pairs at rest relative to each other. The first and last plug into the
// dispatcher's table of contact algorithms; the trigger test is picked before the table.

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/physics/RestingPairCache.h"

namespace platform {

class ContactDispatcher : public btCollisionDispatcher {
 public:
  explicit ContactDispatcher(btCollisionConfiguration& configuration);
  ~ContactDispatcher() override;
  ContactDispatcher(const ContactDispatcher&) = delete;
  ContactDispatcher& operator=(const ContactDispatcher&) = delete;

  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                      btPersistentManifold* sharedManifold, ebtDispatcherQueryType queryType) override;

  /// Convex contact tests since the last call: run exactly, or carried over at rest.
  RestingPairCache::Counts TakeContactTests() { return restingPairs_->TakeCounts(); }

  /// Marks a collision object as one of a body's own (`owner` the body's id; -1 for none).
  static void SetOwner(btCollisionObject& object, int owner) { object.setUserIndex3(owner); }

  /// A collider's own surface, kept with its shape; must outlive the shape's use.
  struct Surface {
    float friction = 0.6f;
    float bounciness = 0.0f;
    float rollingResistance = 0.0f;  ///< see RollingResistance.h
    float roundRadius = 0.0f;        ///< m: RoundRadius of the shape
  };
  static void SetSurface(btCollisionShape& shape, Surface* surface) { shape.setUserPointer(surface); }
  /// Makes the points of `object` take the surfaces of the shapes they lie on (for bodies of
  /// several colliders) instead of the object's own.
  static void UseShapeSurfaces(btCollisionObject& object, bool use);

 private:
  std::unique_ptr<btCollisionAlgorithmCreateFunc> hullContacts_;
  std::unique_ptr<RestingPairCache> restingPairs_;
};

}  // namespace platform
