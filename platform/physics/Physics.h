#pragma once
// The static face of physics for game code: queries over the active scene's world, gravity and
// the layer collision matrix. Query results come in a fixed order: casts nearest first (equal
// distances by creation order), overlaps by creation order — that of the colliders' objects, then
// of the colliders on one object. Every query sees
// the objects as they are now (moved, activated or destroyed this frame included).

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  ///< the collider's body; nullptr for a static collider
  Transform* transform = nullptr;  ///< the collider's object
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0.0f;
};

enum class QueryTriggerInteraction : std::uint8_t { UseGlobal, Ignore, Collide };

class Physics {
 public:
  static constexpr std::uint32_t kAllLayers = ~0u;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  /// Whether queries hit triggers when they do not say (program start: true).
  static inline bool queriesHitTriggers = true;

  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, std::uint32_t layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = kInfinity, std::uint32_t layerMask = kAllLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Every collider whose shape reaches into the sphere.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                              std::uint32_t layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Same, into `results` (cleared first) so a per-frame caller allocates nothing once it grew.
  static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results,
                                   std::uint32_t layerMask = kAllLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Every collider a box of `halfExtents` turned by `orientation` meets moving from `center`
  /// along `direction` for `maxDistance`. Colliders it overlaps at the start come first, with
  /// distance 0 and a zero point.
  static std::vector<RaycastHit> BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                            const Vector3& direction,
                                            const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                                            float maxDistance = kInfinity, std::uint32_t layerMask = kAllLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// Contacts between layers `a` and `b` (and queries' view of them stay) are switched off or on.
  /// Out-of-range layers are refused with an error.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static const CollisionMatrix& collisionMatrix() { return matrix_; }

  static Vector3 gravity() { return gravity_; }
  static void SetGravity(const Vector3& gravity);

  /// Pushes objects moved by code into the world (queries do it themselves).
  static void SyncTransforms();
  /// Outlines of every collider as lines, for the renderer's debug view.
  static void DebugLines(std::vector<DebugLine>& out);

  static void ResetStatics();

 private:
  static inline CollisionMatrix matrix_;
  static inline Vector3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace platform

#include "platform/core/StaticsRegistry.h"

namespace platform {
inline const bool kPhysicsStatics = RegisterStatics("Physics", &Physics::ResetStatics);
}  // namespace platform
