/*
 * Keeps colliders in step with the physics world and describes capsules and hulls as ShapeDef
 * data. Enabling registers a collider with the PhysicsService and disabling unregisters it;
 * colliderId_ equal to kNoId means there is nothing in the world to update. Changes of shape or
 * trigger state are stored first and then go through Refresh, while a new material is handed to
 * the live collider directly.
 */
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/MeshSource.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/Mesh.h"

namespace platform {

// ---------------------------------------------------------------- Collider

void Collider::SetIsTrigger(bool isTrigger) {
  if (isTrigger_ == isTrigger) return;
  isTrigger_ = isTrigger;
  Refresh();
}

void Collider::SetMaterial(const PhysicMaterial& material) {
  material_ = material;
  if (colliderId_ != kNoId) {
    PhysicsService::Get().world().SetColliderMaterial(colliderId_, material.dynamicFriction, material.bounciness,
                                                      material.rollingResistance);
  }
}

Bounds Collider::bounds() const {
  // Without an id there is no world shape to measure, so the result is a zero-size box at the
  // object's position.
  if (colliderId_ == kNoId) return Bounds(transform()->position(), Vector3(0.0f));
  return PhysicsService::Get().world().ColliderBounds(colliderId_);
}

void Collider::Visit(Visitor& v) {
  v.Field("isTrigger", isTrigger_);
  v.Field("material", material_);
}

void Collider::OnEnable() { PhysicsService::Get().Register(*this); }
void Collider::OnDisable() {
  // Current() may give null, so disabling a collider when there is no service does nothing.
  if (PhysicsService* service = PhysicsService::Current()) service->Unregister(*this);
}
void Collider::OnValidate() { Refresh(); }

// Registers the collider anew. Without an id it returns at once, and the changed settings just
// stay in the members.
void Collider::Refresh() {
  if (colliderId_ == kNoId) return;
  PhysicsService& service = PhysicsService::Get();
  service.Unregister(*this);
  service.Register(*this);
}

// ---------------------------------------------------------------- CapsuleCollider

void CapsuleCollider::FitTo(const Bounds& box) {
  const Vector3 size = box.size();
  // Ties favour y, then x: a 2 x 2 x 1 box stands along y, a 3 x 1 x 3 box lies along x.
  int axis = 1;
  if (size.x > size.y && size.x >= size.z) axis = 0;
  if (size.z > size.y && size.z > size.x) axis = 2;
  float width = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // The wider of the two other sides sets the radius: a 1 x 4 x 2 box gives height 4 and radius
    // 1.
    if (i != axis) width = std::max(width, size[i]);
  }
  center_ = box.center;
  direction_ = axis;
  height_ = size[axis];
  radius_ = width * 0.5f;
  fitted_ = true;
  Refresh();
}

void CapsuleCollider::Awake() {
  // A capsule already fitted keeps its values. When no mesh is found, fitted_ stays false and the
  // members are unchanged.
  if (fitted_) return;
  if (const std::shared_ptr<Mesh> mesh = MeshSource::Find(*gameObject())) FitTo(mesh->GetBounds());
}

void CapsuleCollider::Visit(Visitor& v) {
  Collider::Visit(v);
  v.Field("center", center_);
  v.Field("radius", radius_);
  v.Field("height", height_);
  v.Field("direction", direction_);
  v.Field("fitted", fitted_);
}

ShapeDef CapsuleCollider::Shape() const {
  ShapeDef def;
  def.kind = ShapeKind::Capsule;
  def.center = center_;
  def.radius = radius_;
  def.height = height_;
  def.direction = direction_;
  return def;
}

// ---------------------------------------------------------------- MeshCollider

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  sharedMesh_ = std::move(mesh);
  // Shape() prefers points_, so old points left here would hide the new mesh.
  points_.clear();
  Refresh();
}

void MeshCollider::SetPoints(std::span<const Vector3> points) {
  sharedMesh_.reset();
  points_.assign(points.begin(), points.end());
  Refresh();
}

void MeshCollider::Visit(Visitor& v) {
  Collider::Visit(v);
  v.Field("sharedMesh", sharedMesh_);
  v.Field("points", points_);
  v.Field("convex", convex_);
}

ShapeDef MeshCollider::Shape() const {
  ShapeDef def;
  def.kind = ShapeKind::ConvexHull;
  // Explicit points win over the shared mesh, and the mesh found through the object comes last.
  if (!points_.empty()) {
    def.points = points_;
  } else if (sharedMesh_) {
    sharedMesh_->GetVertices(def.points);
  } else if (const std::shared_ptr<Mesh> shown = MeshSource::Find(*gameObject())) {
    shown->GetVertices(def.points);
  }
  // Centred on its own middle, so that a body made of this one hull needs no compound shape.
  if (!def.points.empty()) {
    // Starts at the first point rather than at the origin, which may lie outside the hull: x from
    // 2 to 6 gives centre 4.
    Bounds box(def.points.front(), Vector3(0.0f));
    for (const Vector3& p : def.points) box.Encapsulate(p);
    def.center = box.center;
  }
  return def;
}

}  // namespace platform
