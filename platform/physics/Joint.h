#pragma once
// Joints tie the body on their object to a parent body (`connectedBody`), or to the world when
// it is empty. The joint is made when both bodies are in the world, with the pose they have
// then as the rest pose.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Rigidbody;

class Joint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vector3 anchor{0.0f};          ///< in the object's space
  Vector3 axis{1.0f, 0.0f, 0.0f};  ///< twist axis, in the object's space
  bool enableCollision = false;

  /// Remakes the joint after its settings changed.
  void Refresh();

  void Visit(Visitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override { Refresh(); }

  virtual JointDef Definition() const;

 private:
  friend class PhysicsService;
  JointId jointId_ = kNoId;
  BodyId bodyA_ = kNoId;
  BodyId bodyB_ = kNoId;
  bool registered_ = false;
};

/// A ball joint with a twist limit about `axis` and swing limits about `swingAxis` and the
/// third axis, for ragdoll limbs. Limits in degrees.
class CharacterJoint : public Joint {
 public:
  Vector3 swingAxis{0.0f, 1.0f, 0.0f};
  float lowTwistLimit = -20.0f;
  float highTwistLimit = 70.0f;
  float swing1Limit = 40.0f;
  float swing2Limit = 40.0f;

  void Visit(Visitor& v) override;
  JointDef Definition() const override;
};

/// Holds the two bodies in their pose relative to each other.
class FixedJoint : public Joint {
 public:
  JointDef Definition() const override;
};

}  // namespace platform
