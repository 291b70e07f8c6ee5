/*
 * Supplies the box geometry for a collider; each setter stores its value and then calls Refresh,
 * so the world is rebuilt from what Shape returns.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
 public:
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center) { center_ = center; Refresh(); }
  const Vector3& size() const { return size_; }
  void SetSize(const Vector3& size) { size_ = size; Refresh(); }

  void Visit(Visitor& v) override {
    Collider::Visit(v);
    v.Field("center", center_);
    v.Field("size", size_);
  }
  // Passes full edge lengths; MakeShape halves them, so the default size gives half extents of 0.5
  // at scale 1.
  ShapeDef Shape() const override {
    ShapeDef def;
    def.kind = ShapeKind::Box;
    def.center = center_;
    def.size = size_;
    return def;
  }

 private:
  Vector3 center_{0.0f};
  Vector3 size_{1.0f};
};

}  // namespace platform
