#include "platform/physics/ColliderShape.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/TightHull.h"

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

// Bullet rounds a hull by its margin, outside its points: without care every piece would float
// that far above what it rests on. The hull is shrunk by the margin instead, so the rounded shape
// keeps the mesh's size; thin pieces get a thinner margin.
constexpr btScalar kHullMargin = 0.04f;        // world units, Bullet's usual convex margin
constexpr btScalar kShrinkClamp = 0.25f;       // at most this share of the hull's inner radius
constexpr btScalar kMinShrink = 0.001f;        // below this a hull keeps the usual margin outside
// Every contact test walks all points of both hulls: detailed meshes are cut down to the
// extreme points in this many spread directions.
constexpr int kMaxHullPoints = 32;

// Directions spread evenly over the sphere (a golden-angle spiral).
const std::array<btVector3, kMaxHullPoints>& SpreadDirections() {
  static const std::array<btVector3, kMaxHullPoints> directions = [] {
    std::array<btVector3, kMaxHullPoints> out;
    const float golden = 2.3999632f;  // radians
    for (int i = 0; i < kMaxHullPoints; ++i) {
      const float y = 1.0f - 2.0f * (float(i) + 0.5f) / float(kMaxHullPoints);
      const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
      out[std::size_t(i)] = btVector3(r * std::cos(golden * float(i)), y, r * std::sin(golden * float(i)));
    }
    return out;
  }();
  return directions;
}

// The extreme point of `points` in each spread direction, each taken once.
void KeepExtremePoints(btAlignedObjectArray<btVector3>& points) {
  std::array<int, kMaxHullPoints> keep{};
  int kept = 0;
  for (const btVector3& direction : SpreadDirections()) {
    int best = 0;
    for (int i = 1; i < points.size(); ++i) {
      if (points[i].dot(direction) > points[best].dot(direction)) best = i;
    }
    if (std::find(keep.begin(), keep.begin() + kept, best) == keep.begin() + kept) keep[std::size_t(kept++)] = best;
  }
  btAlignedObjectArray<btVector3> reduced;
  reduced.reserve(kept);
  for (int k = 0; k < kept; ++k) reduced.push_back(points[keep[std::size_t(k)]]);
  points.copyFromArray(reduced);
}

std::unique_ptr<btCollisionShape> MakeHull(const ShapeDef& def) {
  std::vector<btScalar> coords;
  coords.reserve(def.points.size() * 3);
  for (const Vector3& p : def.points) {
    const Vector3 scaled = (p - def.center) * def.scale;
    if (!AllFinite(scaled)) continue;
    coords.insert(coords.end(), {scaled.x, scaled.y, scaled.z});
  }
  const int count = int(coords.size() / 3);
  if (count < 1) return nullptr;

  // The hull's own vertices: duplicated mesh vertices (split normals) are welded and inner
  // points dropped.
  btConvexHullComputer hull;
  btScalar shrink = hull.compute(coords.data(), int(3 * sizeof(btScalar)), count, kHullMargin, kShrinkClamp);
  if (!(shrink >= kMinShrink)) {
    shrink = 0;
    hull.compute(coords.data(), int(3 * sizeof(btScalar)), count, 0, 0);
  }
  if (hull.vertices.size() < 1) return nullptr;
  if (hull.vertices.size() > kMaxHullPoints) KeepExtremePoints(hull.vertices);

  auto shape = std::make_unique<TightHull>();
  for (int i = 0; i < hull.vertices.size(); ++i) shape->addPoint(hull.vertices[i], false);
  shape->setMargin(shrink > 0 ? shrink : kHullMargin);
  shape->recalcLocalAabb();
  shape->Seal();
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  if ((hi - lo).length() < kMinExtent) return nullptr;
  return shape;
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
