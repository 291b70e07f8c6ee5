#pragma once
// A capsule. Added to an object that shows a mesh (see MeshSource), it fits itself to the
// mesh's bounds when it wakes: along the longest axis, as tall as the mesh, as wide as the
// wider of the two other sides.

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
 public:
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center) { center_ = center; Refresh(); }
  float radius() const { return radius_; }
  void SetRadius(float radius) { radius_ = radius; Refresh(); }
  float height() const { return height_; }
  void SetHeight(float height) { height_ = height; Refresh(); }
  /// 0 x, 1 y, 2 z.
  int direction() const { return direction_; }
  void SetDirection(int direction) { direction_ = direction; Refresh(); }

  /// Fits the capsule to a box in the object's space.
  void FitTo(const Bounds& bounds);

  void Awake() override;
  void Visit(Visitor& v) override;
  ShapeDef Shape() const override;

 private:
  Vector3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
  bool fitted_ = false;
};

}  // namespace platform
