#pragma once
// Collider: the base of the box, sphere, capsule and convex mesh colliders.
//
// A collider belongs to the nearest Rigidbody on its object or above it; without one it is a
// static collider that moves only when its object is moved. A trigger never pushes anything and
// reports OnTriggerEnter / Stay / Exit instead of OnCollisionEnter, also against static and
// kinematic colliders. The collider takes its object's layer.
//
// Settings changed through the setters apply at once; fields edited in the inspector apply on
// OnValidate.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger);
  const PhysicMaterial& material() const { return material_; }
  void SetMaterial(const PhysicMaterial& material);
  const PhysicMaterial& sharedMaterial() const { return material_; }
  void SetSharedMaterial(const PhysicMaterial& material) { SetMaterial(material); }

  /// The body this collider moves with, or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const { return attached_; }
  /// World-space box around the collider (a zero box at the object while it is not in the world).
  Bounds bounds() const;

  void Visit(Visitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

  /// The geometry in the object's space, scale not yet applied.
  virtual ShapeDef Shape() const = 0;

 protected:
  /// Rebuilds the collider in the world after a shape setting changed.
  void Refresh();

 private:
  friend class PhysicsService;

  bool isTrigger_ = false;
  PhysicMaterial material_;

  // Owned by the physics service while the collider is in the world.
  ColliderId colliderId_ = kNoId;
  Rigidbody* attached_ = nullptr;
  std::uint64_t poseVersion_ = 0;
  Vector3 scale_{1.0f};
  Pose bodyPose_;  ///< where the object sits on its body's object, when on a child of it
  int index_ = -1;
};

}  // namespace platform
