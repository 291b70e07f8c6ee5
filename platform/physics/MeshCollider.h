#pragma once
// A convex collider wrapped around a mesh's vertices (the hull is built by Bullet). Without a
// mesh of its own it uses the mesh its object shows (see MeshSource). `convex` is kept for
// content: every mesh collider here is convex.

#include <memory>
#include <span>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

class Mesh;

class MeshCollider : public Collider {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  /// Wraps these points instead of a mesh (object space).
  void SetPoints(std::span<const Vector3> points);
  bool convex() const { return convex_; }
  void SetConvex(bool convex) { convex_ = convex; }

  void Visit(Visitor& v) override;
  ShapeDef Shape() const override;

 private:
  std::shared_ptr<Mesh> sharedMesh_;
  std::vector<Vector3> points_;
  bool convex_ = true;
};

}  // namespace platform
