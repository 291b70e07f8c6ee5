/*
 * Keeps a body's settings in the component and passes them on to the physics world while the body
 * has an id there. A setting's setter stores the value and forwards it only if InWorld(), so
 * settings made without a body are kept, whereas velocities, forces and moves given then are
 * dropped. OnEnable and OnDisable hand the component to the physics service, which owns bodyId_.
 * OnValidate sends all stored settings again through PushSettings, since Visit reaches the fields
 * without going through the setters.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsService.h"

namespace platform {

namespace {
PhysicsWorld& World() { return PhysicsService::Get().world(); }

// Turns freeze flags into a multiplier per axis: 0 where the flag is set, 1 where the axis stays
// free. With Y position and X rotation frozen, constraints is 4 + 16 = 20, which gives (1, 0, 1)
// for position and (0, 1, 1) for rotation.
Vector3 Factor(int constraints, int x, int y, int z) {
  return Vector3((constraints & x) ? 0.0f : 1.0f, (constraints & y) ? 0.0f : 1.0f, (constraints & z) ? 0.0f : 1.0f);
}
}  // namespace

void Rigidbody::SetMass(float mass) {
  mass_ = mass;
  if (InWorld()) World().SetMass(bodyId_, mass);
}

// The world takes both drags in one call, so each of the two drag setters sends the other's stored
// value along to leave it unchanged.
void Rigidbody::SetDrag(float drag) {
  drag_ = drag;
  if (InWorld()) World().SetDrag(bodyId_, drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  angularDrag_ = angularDrag;
  if (InWorld()) World().SetDrag(bodyId_, drag_, angularDrag_);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  if (InWorld()) World().SetUseGravity(bodyId_, useGravity);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
  // Setting the same value again must not reach the pose reset below.
  if (isKinematic_ == isKinematic) return;
  isKinematic_ = isKinematic;
  if (!InWorld()) return;
  // The body starts from where its object is now (a kinematic object may have been moved).
  const Transform& t = *transform();
  World().SetBodyPose(bodyId_, Pose{t.position(), t.rotation()});
  World().SetKinematic(bodyId_, isKinematic);
  World().SetUseGravity(bodyId_, useGravity_);
}

void Rigidbody::SetConstraints(int constraints) {
  constraints_ = constraints;
  if (InWorld()) {
    World().SetFactors(bodyId_, Factor(constraints, kFreezePositionX, kFreezePositionY, kFreezePositionZ),
                       Factor(constraints, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ));
  }
}

void Rigidbody::SetContinuousCollision(bool continuous) {
  continuousCollision_ = continuous;
  if (InWorld()) World().SetContinuousCollision(bodyId_, continuous);
}

void Rigidbody::PushSettings() {
  if (!InWorld()) return;
  PhysicsWorld& world = World();
  world.SetMass(bodyId_, mass_);
  world.SetDrag(bodyId_, drag_, angularDrag_);
  world.SetKinematic(bodyId_, isKinematic_);
  world.SetUseGravity(bodyId_, useGravity_);
  world.SetContinuousCollision(bodyId_, continuousCollision_);
  // Goes through the setter to reuse its split of the flags into two factors; storing the same
  // value again changes nothing.
  SetConstraints(constraints_);
}

Vector3 Rigidbody::velocity() const { return InWorld() ? World().Velocity(bodyId_) : Vector3(0.0f); }
void Rigidbody::SetVelocity(const Vector3& velocity) {
  if (InWorld()) World().SetVelocity(bodyId_, velocity);
}
Vector3 Rigidbody::angularVelocity() const {
  return InWorld() ? World().AngularVelocity(bodyId_) : Vector3(0.0f);
}
void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
  if (InWorld()) World().SetAngularVelocity(bodyId_, velocity);
}
// Without a body this falls back to the object's origin, which need not be the middle of its
// colliders.
Vector3 Rigidbody::worldCenterOfMass() const {
  return InWorld() ? World().WorldCenterOfMass(bodyId_) : transform()->position();
}
Vector3 Rigidbody::position() const { return InWorld() ? World().BodyPose(bodyId_).position : transform()->position(); }
Quaternion Rigidbody::rotation() const {
  return InWorld() ? World().BodyPose(bodyId_).rotation : transform()->rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (InWorld()) World().AddForce(bodyId_, force, mode);
}
void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& at, ForceMode mode) {
  if (InWorld()) World().AddForceAtPosition(bodyId_, force, at, mode);
}
void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (InWorld()) World().AddTorque(bodyId_, torque, mode);
}
void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier) {
  if (!InWorld()) return;
  // Brings in objects moved by code since the last sync, so that the push is worked out from
  // current poses.
  PhysicsService::Get().SyncTransforms();
  World().AddExplosionForce(bodyId_, explosionForce, explosionPosition, explosionRadius, upwardsModifier);
}

// The world takes a whole pose, so the body's present rotation is passed with the new position;
// MoveRotation does the reverse.
void Rigidbody::MovePosition(const Vector3& target) {
  if (!InWorld()) return;
  const Pose now = World().BodyPose(bodyId_);
  World().MoveKinematic(bodyId_, Pose{target, now.rotation});
}
void Rigidbody::MoveRotation(const Quaternion& target) {
  if (!InWorld()) return;
  const Pose now = World().BodyPose(bodyId_);
  World().MoveKinematic(bodyId_, Pose{now.position, target});
}

bool Rigidbody::IsSleeping() const { return InWorld() && World().IsSleeping(bodyId_); }
void Rigidbody::WakeUp() {
  if (InWorld()) World().WakeUp(bodyId_);
}

void Rigidbody::Visit(Visitor& v) {
  v.Field("mass", mass_);
  v.Field("drag", drag_);
  v.Field("angularDrag", angularDrag_);
  v.Field("useGravity", useGravity_);
  v.Field("isKinematic", isKinematic_);
  v.Field("constraints", constraints_);
  v.Field("continuousCollision", continuousCollision_);
}

void Rigidbody::OnEnable() { PhysicsService::Get().Register(*this); }
void Rigidbody::OnDisable() {
  // The service may already be gone when the object is disabled; then there is nothing to leave.
  if (PhysicsService* service = PhysicsService::Current()) service->Unregister(*this);
}
void Rigidbody::OnValidate() { PushSettings(); }

}  // namespace platform
