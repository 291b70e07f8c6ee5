/*
 * Turns joint components into the definitions the physics world builds joints from, and keeps them
 * registered with the physics service while enabled. Each kind of joint starts from the base
 * definition and adds its own kind and limits. A changed setting takes effect by registering the
 * joint again.
 */
#include "platform/physics/Joint.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {

// The joint frame: x along the twist axis, y along the swing axis made square to it.
Quaternion JointFrame(Vector3 twist, Vector3 swing) {
  if (glm::length(twist) < 1e-6f) twist = kRight;
  twist = glm::normalize(twist);
  // Takes out the part of swing along twist; what is left is square to it, or near zero when the
  // two are parallel.
  swing -= twist * glm::dot(swing, twist);
  if (glm::length(swing) < 1e-6f) {
    // A twist close to the y axis can't use up as its swing, so forward stands in: axis (0, 1, 0)
    // with swing up ends here.
    swing = std::abs(twist.y) < 0.9f ? kUp : kForward;
    swing = glm::normalize(swing - twist * glm::dot(swing, twist));
  }
  swing = glm::normalize(swing);
  const Vector3 third = glm::cross(twist, swing);
  return glm::quat_cast(glm::mat3(twist, swing, third));
}

}  // namespace

void Joint::Refresh() {
  PhysicsService* service = PhysicsService::Current();
  // A joint that isn't registered has nothing to remake.
  if (!service || !registered_) return;
  service->Unregister(*this);
  service->Register(*this);
}

void Joint::Visit(Visitor& v) {
  v.Field("connectedBody", connectedBody);
  v.Field("anchor", anchor);
  v.Field("axis", axis);
  v.Field("enableCollision", enableCollision);
}

void Joint::OnEnable() { PhysicsService::Get().Register(*this); }
void Joint::OnDisable() {
  if (PhysicsService* service = PhysicsService::Current()) service->Unregister(*this);
}

JointDef Joint::Definition() const {
  JointDef def;
  // The anchor is scaled with the object but not rotated or moved: anchor (0, 1, 0) at scale 2
  // gives (0, 2, 0).
  def.anchor.position = anchor * transform()->lossyScale();
  def.anchor.rotation = JointFrame(axis, kUp);
  def.enableCollision = enableCollision;
  return def;
}

void CharacterJoint::Visit(Visitor& v) {
  Joint::Visit(v);
  v.Field("swingAxis", swingAxis);
  v.Field("lowTwistLimit", lowTwistLimit);
  v.Field("highTwistLimit", highTwistLimit);
  v.Field("swing1Limit", swing1Limit);
  v.Field("swing2Limit", swing2Limit);
}

JointDef CharacterJoint::Definition() const {
  JointDef def = Joint::Definition();
  def.kind = JointKind::Character;
  // Replaces the base frame, which takes up as its swing, because the swing limits are measured
  // about swingAxis.
  def.anchor.rotation = JointFrame(axis, swingAxis);
  def.lowTwistLimit = lowTwistLimit;
  def.highTwistLimit = highTwistLimit;
  def.swing1Limit = swing1Limit;
  def.swing2Limit = swing2Limit;
  return def;
}

JointDef FixedJoint::Definition() const {
  JointDef def = Joint::Definition();
  def.kind = JointKind::Fixed;
  return def;
}

}  // namespace platform
