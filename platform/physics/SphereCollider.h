/*
 * Describes a ball to the physics code: Shape() copies the stored centre and radius into a
 * ShapeDef.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
 public:
  const Vector3& center() const { return center_; }
  // Stores before calling Refresh(), so that a Shape() call made from there sees the new value.
  void SetCenter(const Vector3& center) { center_ = center; Refresh(); }
  float radius() const { return radius_; }
  void SetRadius(float radius) { radius_ = radius; Refresh(); }

  void Visit(Visitor& v) override {
    Collider::Visit(v);
    v.Field("center", center_);
    v.Field("radius", radius_);
  }
  ShapeDef Shape() const override {
    ShapeDef def;
    def.kind = ShapeKind::Sphere;
    def.center = center_;
    def.radius = radius_;
    return def;
  }

 private:
  Vector3 center_{0.0f};
  float radius_ = 0.5f;
};

}  // namespace platform
