#include "platform/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"

namespace platform {

namespace {

constexpr float kMinExtent = 1e-4f;  // world units; smaller shapes are treated as degenerate

float AxisScale(const Vector3& scale, int axis) { return std::abs(scale[std::clamp(axis, 0, 2)]); }

float CapsuleRadius(const ShapeDef& def) {
  const int axis = std::clamp(def.direction, 0, 2);
  float crossScale = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (i != axis) crossScale = std::max(crossScale, std::abs(def.scale[i]));
  }
  return std::abs(def.radius) * crossScale;
}

// A capsule never gets shorter than its two caps.
float CapsuleHeight(const ShapeDef& def) {
  return std::max(std::abs(def.height) * AxisScale(def.scale, def.direction), 2.0f * CapsuleRadius(def));
}

bool AllFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::unique_ptr<btCollisionShape> MakeHull(const ShapeDef& def) {
  auto hull = std::make_unique<btConvexHullShape>();
  for (const Vector3& p : def.points) {
    const Vector3 scaled = (p - def.center) * def.scale;
    if (AllFinite(scaled)) hull->addPoint(ToBt(scaled), false);
  }
  if (hull->getNumPoints() < 1) return nullptr;
  hull->recalcLocalAabb();
  btVector3 lo, hi;
  hull->getAabb(btTransform::getIdentity(), lo, hi);
  if ((hi - lo).length() < kMinExtent) return nullptr;
  // Drops the points inside the hull: fracture pieces carry many duplicated vertices and the
  // support function walks every point.
  hull->optimizeConvexHull();
  return hull;
}

}  // namespace

Bounds LocalBounds(const ShapeDef& def) {
  const Vector3 center = ScaledCenter(def);
  switch (def.kind) {
    case ShapeKind::Box:
      return Bounds(center, glm::abs(def.size * def.scale));
    case ShapeKind::Sphere: {
      const Vector3 s = glm::abs(def.scale);
      const float r = std::abs(def.radius) * std::max({s.x, s.y, s.z});
      return Bounds(center, Vector3(2.0f * r));
    }
    case ShapeKind::Capsule: {
      Vector3 size(2.0f * CapsuleRadius(def));
      size[std::clamp(def.direction, 0, 2)] = CapsuleHeight(def);
      return Bounds(center, size);
    }
    case ShapeKind::ConvexHull: {
      if (def.points.empty()) return Bounds(center, Vector3(0.0f));
      Bounds b(def.points.front() * def.scale, Vector3(0.0f));
      for (const Vector3& p : def.points) b.Encapsulate(p * def.scale);
      return b;
    }
  }
  return Bounds(center, Vector3(0.0f));
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDef& def) {
  std::unique_ptr<btCollisionShape> shape;
  switch (def.kind) {
    case ShapeKind::Box: {
      const Vector3 half = glm::abs(def.size * def.scale) * 0.5f;
      if (AllFinite(half) && std::min({half.x, half.y, half.z}) > kMinExtent) {
        shape = std::make_unique<btBoxShape>(ToBt(half));
      }
      break;
    }
    case ShapeKind::Sphere: {
      const Vector3 s = glm::abs(def.scale);
      const float r = std::abs(def.radius) * std::max({s.x, s.y, s.z});
      if (std::isfinite(r) && r > kMinExtent) shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ShapeKind::Capsule: {
      const float r = CapsuleRadius(def);
      const float cylinder = CapsuleHeight(def) - 2.0f * r;
      if (std::isfinite(r) && std::isfinite(cylinder) && r > kMinExtent) {
        switch (std::clamp(def.direction, 0, 2)) {
          case 0: shape = std::make_unique<btCapsuleShapeX>(r, cylinder); break;
          case 1: shape = std::make_unique<btCapsuleShape>(r, cylinder); break;
          default: shape = std::make_unique<btCapsuleShapeZ>(r, cylinder); break;
        }
      }
      break;
    }
    case ShapeKind::ConvexHull:
      shape = MakeHull(def);
      break;
  }
  if (!shape) shape = std::make_unique<btSphereShape>(kMinExtent);
  return shape;
}

}  // namespace platform
