#pragma once
// Rigidbody: puts its object (and the colliders on it and below it that have no body of their
// own) under the physics step. A dynamic body's pose is written back to its transform after
// every step; a kinematic body follows its transform and pushes dynamic bodies out of its way;
// moving the object of a dynamic body by code puts the body there.
//
// Forces and impulses act on the centre of mass, the middle of the colliders. Settings changed
// through the setters apply at once; inspector edits apply on OnValidate.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

/// Freezes per world axis, as bit flags.
enum RigidbodyConstraints : int {
  kRigidbodyConstraintsNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
 public:
  float mass() const { return mass_; }
  void SetMass(float mass);
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool isKinematic);
  int constraints() const { return constraints_; }
  void SetConstraints(int constraints);
  /// Swept against what it meets each step, so that a small fast body (a bomblet) cannot pass
  /// through a thin wall between two steps; off by default, as it costs a sweep per fast step.
  bool continuousCollision() const { return continuousCollision_; }
  void SetContinuousCollision(bool continuous);

  /// m/s; zero while the body is not in the world.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& velocity);
  /// rad/s
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& velocity);
  Vector3 worldCenterOfMass() const;
  Vector3 position() const;
  Quaternion rotation() const;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  /// The radial push of an explosion of strength `explosionForce` at `explosionPosition`
  /// reaching `explosionRadius`, its centre lowered by `upwardsModifier` for the direction,
  /// applied as an ordinary force over the next step (see ExplosionForceAt).
  void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f);
  /// Moves a kinematic body during the next step (a dynamic one is put there at once).
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  bool IsSleeping() const;
  void WakeUp();

  void Visit(Visitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  friend class PhysicsService;
  bool InWorld() const { return bodyId_ != kNoId; }
  void PushSettings();

  float mass_ = 1.0f;          ///< kg
  float drag_ = 0.0f;          ///< 1/s
  float angularDrag_ = 0.05f;  ///< 1/s
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = kRigidbodyConstraintsNone;
  bool continuousCollision_ = false;

  // Owned by the physics service while the body is in the world.
  BodyId bodyId_ = kNoId;
  std::uint64_t poseVersion_ = 0;
  int index_ = -1;
};

}  // namespace platform
