#pragma once
// One Bullet world: bodies, colliders, joints, the step, contact and trigger events, and
// queries. It knows nothing of scene objects; the components (Rigidbody, the colliders, the
// joints) keep one of these per scene through PhysicsScene and speak to it through ids.
//
// Ids are slot numbers, reused after removal; a caller drops an id when it removes the thing.
// Every collider is either standalone (a static collider, moved only when its object moves)
// or attached to a body. A body's solid colliders form its Bullet shape; a trigger collider is
// always an object of its own that follows its body, so that triggers see every kind of
// collider — static and kinematic ones too — and never push anything.
//
// A body's Bullet frame sits at its centre of mass; the poses at this interface are always the
// owning object's origin.
//
// Which pairs meet and by which contact test is decided in ContactDispatcher; the queries live
// in PhysicsWorldQueries.cpp.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/CountedPairCache.h"
#include "platform/physics/RestingPairCache.h"

namespace platform {

class ContactDispatcher;

using ColliderId = std::uint32_t;
using BodyId = std::uint32_t;
using JointId = std::uint32_t;
inline constexpr std::uint32_t kNoId = 0xffffffffu;

/// The four ways a push changes a body (the units of the value passed with it).
enum class ForceMode : std::uint8_t {
  Force,           ///< N, applied over the next step, mass-scaled
  Acceleration,    ///< m/s², applied over the next step, mass-independent
  Impulse,         ///< N·s, an instant change of momentum
  VelocityChange,  ///< m/s, an instant change of velocity, mass-independent
};

struct ColliderDef {
  ShapeDef shape;
  bool isTrigger = false;
  float friction = 0.6f;      ///< 0 slides freely; pairs use the average of both sides
  float bounciness = 0.0f;    ///< 0..1; pairs use the average of both sides (each collider its own)
  float rollingResistance = 0.2f;  ///< share of a round collider's radius; see RollingResistance.h
  int layer = 0;              ///< 0..31
  std::uint64_t order = 0;    ///< creation order: overlap queries list colliders by it
  void* user = nullptr;       ///< the owner's handle, handed back with events and hits
};

struct BodyDef {
  float mass = 1.0f;           ///< kg
  float drag = 0.0f;           ///< 1/s: linear velocity shrinks by 1 / (1 + drag · dt) per step
  float angularDrag = 0.05f;   ///< 1/s, the same for the angular velocity
  bool useGravity = true;
  bool isKinematic = false;
  Vector3 linearFactor{1.0f};   ///< 0 on an axis freezes the position on that world axis
  Vector3 angularFactor{1.0f};  ///< 0 on an axis freezes the rotation about that world axis
  int layer = 0;
  /// Swept against what it meets each step, so that a small fast body (a bomblet) cannot pass
  /// through a thin wall between two steps. Costs a sweep per step while the body moves more than
  /// its own inner radius per step.
  bool continuousCollision = false;
  Pose pose;                    ///< the object's origin
  void* user = nullptr;
};

enum class JointKind : std::uint8_t { Character, Fixed };

struct JointDef {
  JointKind kind = JointKind::Character;
  BodyId body = kNoId;        ///< the body the joint sits on
  BodyId connected = kNoId;   ///< its parent body; kNoId ties it to the world
  Pose anchor;                ///< in the body object's frame; x is the twist axis, y the swing axis
  float lowTwistLimit = -20.0f;   ///< degrees
  float highTwistLimit = 70.0f;   ///< degrees
  float swing1Limit = 40.0f;      ///< degrees, about the swing axis
  float swing2Limit = 40.0f;      ///< degrees, about the third axis
  bool enableCollision = false;   ///< whether the two bodies still collide with each other
};

struct WorldHit {
  ColliderId collider = kNoId;
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0.0f;
};

struct WorldContactPoint {
  Vector3 point{0.0f};   ///< midway between the two surfaces
  Vector3 normal{0.0f};  ///< pointing from the second collider of the pair to the first
  float separation = 0.0f;  ///< negative when the surfaces overlap
};

struct DebugLine {
  Vector3 from{0.0f};
  Vector3 to{0.0f};
  Vector3 color{1.0f};
};

/// Which triggers a query sees.
enum class QueryTriggers : std::uint8_t { Include, Ignore };

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- settings
  void SetGravity(const Vector3& gravity);
  Vector3 Gravity() const { return gravity_; }
  void SetCollisionMatrix(const CollisionMatrix& matrix);
  const CollisionMatrix& Matrix() const { return matrix_; }

  // --- colliders
  /// `pose` is the collider object's world pose for a standalone collider, or its pose in the
  /// body object's frame when `body` is given.
  ColliderId AddCollider(const ColliderDef& def, const Pose& pose, BodyId body = kNoId);
  void RemoveCollider(ColliderId id);
  bool IsCollider(ColliderId id) const;
  /// Moves a standalone collider (its object moved); attached ones follow their body.
  void SetColliderPose(ColliderId id, const Pose& worldPose);
  void SetColliderLayer(ColliderId id, int layer);
  void SetColliderMaterial(ColliderId id, float friction, float bounciness, float rollingResistance);
  void* ColliderUser(ColliderId id) const;
  BodyId ColliderBody(ColliderId id) const;
  bool ColliderIsTrigger(ColliderId id) const;
  int ColliderLayer(ColliderId id) const;
  /// World-space box around the collider.
  Bounds ColliderBounds(ColliderId id);

  // --- bodies
  BodyId AddBody(const BodyDef& def);
  /// Removes the body and its joints; its colliders must have been removed first.
  void RemoveBody(BodyId id);
  bool IsBody(ColliderId id) const;
  void* BodyUser(BodyId id) const;
  Pose BodyPose(BodyId id);
  /// Puts the body there at once (its object was moved); keeps its velocity.
  void SetBodyPose(BodyId id, const Pose& pose);
  /// A kinematic body moves there during the next step, pushing what is in its way.
  void MoveKinematic(BodyId id, const Pose& pose);
  void SetMass(BodyId id, float mass);
  float Mass(BodyId id) const;
  void SetKinematic(BodyId id, bool kinematic);
  bool IsKinematic(BodyId id) const;
  void SetUseGravity(BodyId id, bool useGravity);
  void SetDrag(BodyId id, float drag, float angularDrag);
  void SetFactors(BodyId id, const Vector3& linear, const Vector3& angular);
  void SetBodyLayer(BodyId id, int layer);
  void SetContinuousCollision(BodyId id, bool continuous);
  Vector3 Velocity(BodyId id) const;
  void SetVelocity(BodyId id, const Vector3& velocity);
  Vector3 AngularVelocity(BodyId id) const;  ///< rad/s
  void SetAngularVelocity(BodyId id, const Vector3& velocity);
  Vector3 WorldCenterOfMass(BodyId id);
  void AddForce(BodyId id, const Vector3& force, ForceMode mode);
  void AddForceAtPosition(BodyId id, const Vector3& force, const Vector3& position, ForceMode mode);
  void AddTorque(BodyId id, const Vector3& torque, ForceMode mode);
  void AddExplosionForce(BodyId id, float force, const Vector3& position, float radius,
                         float upwardsModifier);
  bool IsSleeping(BodyId id) const;
  void WakeUp(BodyId id);

  // --- joints
  JointId AddJoint(const JointDef& def);
  void RemoveJoint(JointId id);
  bool IsJoint(JointId id) const;

  // --- simulation
  /// One step of `dt` seconds, then the contact bookkeeping for it.
  void Step(float dt);
  /// What began, went on and ended in the last step, sorted by collider ids.
  const std::vector<ContactEvent>& Events() const { return tracker_.Events(); }
  /// The contact points of Events()[eventIndex], for solid pairs that began touching (empty
  /// for the others). Copied out of Bullet, so they stay valid while callbacks change the world.
  std::span<const WorldContactPoint> EventPoints(std::size_t eventIndex) const;

  // --- queries: they see every change made since the last step
  /// Nearest hit along the ray; `maxDistance` may be infinite.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
               std::uint32_t layerMask, QueryTriggers triggers, WorldHit& hit);
  /// Every hit along the ray, nearest first.
  void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                  std::uint32_t layerMask, QueryTriggers triggers, std::vector<WorldHit>& hits);
  /// Every collider touching the sphere, in creation order.
  void OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                     QueryTriggers triggers, std::vector<ColliderId>& out);
  /// Every collider the box meets on its way, nearest first; those it overlaps at the start
  /// come first, with distance 0 and a zero point.
  void BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                  const Quaternion& orientation, float maxDistance, std::uint32_t layerMask,
                  QueryTriggers triggers, std::vector<WorldHit>& hits);

  // --- debug view
  /// Outlines of every collider, as line segments.
  void DebugLines(std::vector<DebugLine>& out);

  /// Counts, for tests and the debug view.
  int ColliderCount() const;
  int BodyCount() const;
  /// Contact tests of the last step between convex shapes: run exactly, or skipped for pairs at
  /// rest relative to each other.
  RestingPairCache::Counts LastContactTests() const { return lastContactTests_; }

 private:
  struct ColliderRecord;
  struct BodyRecord;
  struct JointRecord;
  class LineCollector;

  ColliderRecord& Collider(ColliderId id);
  const ColliderRecord& Collider(ColliderId id) const;
  BodyRecord& Body(BodyId id);
  const BodyRecord& Body(BodyId id) const;

  void RebuildBody(BodyId id);
  void TakeBodyOut(BodyRecord& body);
  void AddBodyToWorld(BodyRecord& body);
  void ApplyBodyState(BodyRecord& body);
  void ApplyContinuousCollision(BodyRecord& body);
  void ApplyFilters();
  void SyncAttachedTriggers(BodyRecord& body);
  void PlaceTrigger(ColliderRecord& collider, const btTransform& bodyObjectFrame);
  btTransform ObjectFrame(const BodyRecord& body) const;
  void ApplyKinematicTargets(float dt);
  void SettleStillBodies(float dt);
  void Settle(BodyRecord& body);
  void WakeSettledBodiesTouched();
  void Wake(BodyRecord& body);
  void CollectContacts();
  void FillEventPoints();
  void UpdateJointFrames(BodyId id);
  void WakeBodiesNear(const btVector3& lo, const btVector3& hi);
  void WakeBodiesAround(const btCollisionObject& object);
  ColliderId Resolve(const btCollisionObject* object, int childIndex) const;
  std::uint64_t ColliderOrder(ColliderId id) const;
  bool QueryAccepts(ColliderId id, std::uint32_t layerMask, QueryTriggers triggers) const;
  float RayLength(const Vector3& origin, float maxDistance) const;

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<ContactDispatcher> dispatcher_;
  std::unique_ptr<CountedPairCache> pairCache_;  ///< the broadphase's; outlives it
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<ColliderRecord> colliders_;
  std::vector<BodyRecord> bodies_;
  std::vector<JointRecord> joints_;
  std::vector<std::uint32_t> freeColliders_, freeBodies_, freeJoints_;

  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  float lastStep_ = 0.02f;
  RestingPairCache::Counts lastContactTests_;
  CollisionMatrix matrix_;
  ContactTracker tracker_;
  std::vector<WorldContactPoint> eventPoints_;
  struct PointRange {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };
  std::vector<PointRange> eventPointRanges_;

  // Scratch for queries, kept to spare allocations.
  std::unique_ptr<btSphereShape> querySphere_;
  std::unique_ptr<btCollisionObject> queryObject_;
  std::vector<WorldHit> scratchHits_;
};

}  // namespace platform
