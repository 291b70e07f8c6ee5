/*
 * Collects the triangles and solid volumes for a nav mesh bake from the colliders of a set of
 * object trees. AddStaticColliders starts a recursive walk at the roots, the walk reduces the
 * accepted colliders to boxes, and AddBox turns a box into eight vertices, twelve triangles and,
 * where it covers ground, one volume. Results are appended, so several calls build up one geometry
 * until Clear.
 */
#include "platform/nav/NavGeometry.h"

#include "platform/core/GameObject.h"
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <iterator>

#include "platform/physics/Collider.h"

namespace platform {

namespace {

// The six faces of a box as corner cycles; corner bit 0 is +x, bit 1 +y, bit 2 +z.
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                              {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

// Walks the tree depth first. An inactive object ends the walk for its whole subtree, as its
// children cannot be active in the hierarchy either.
void AddCollidersOf(GameObject& object, NavGeometry& geometry) {
  if (!object.activeInHierarchy()) return;
  for (Collider* collider : object.GetComponents<Collider>()) {
    if (!collider->isActiveAndEnabled() || collider->isTrigger() || collider->attachedRigidbody() != nullptr)
      continue;
    const ShapeDef shape = collider->Shape();
    const Transform& t = *object.transform();
    if (shape.kind == ShapeKind::Box) {
      // The matrix already carries the object's scale, so the box goes in with its unscaled centre
      // and size.
      geometry.AddBox(t.localToWorldMatrix(), shape.center, shape.size);
      continue;
    }
    // The other shapes: their bounds in the object's space (scale applied), turned and placed.
    ShapeDef scaled = shape;
    // LocalBounds takes the scale in here, so `placed` holds rotation and position alone; using
    // localToWorldMatrix would apply the scale twice.
    scaled.scale = t.lossyScale();
    const Bounds local = LocalBounds(scaled);
    const Matrix4x4 placed = glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    geometry.AddBox(placed, local.center, local.size());
  }
  for (Transform* child : object.transform()->children()) AddCollidersOf(*child->gameObject(), geometry);
}

// The convex hull of points in the x-z plane (monotone chain), in order around it.
std::vector<Vector3> FootprintOf(const Vector3 (&corners)[8]) {
  // Sorting by x, then z, lets one pass forward build one side of the hull and one pass back build
  // the other.
  std::vector<Vector3> points(std::begin(corners), std::end(corners));
  std::sort(points.begin(), points.end(),
            [](const Vector3& a, const Vector3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  const auto turn = [](const Vector3& o, const Vector3& a, const Vector3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  std::vector<Vector3> hull(2 * points.size());
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
    hull[k++] = points[i];
  }
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
    hull[k++] = points[i];
  }
  // The way back ends on the starting point, so the last entry repeats the first and is cut off.
  hull.resize(k > 0 ? k - 1 : 0);
  return hull;
}

}  // namespace

void NavGeometry::AddStaticColliders(std::span<GameObject* const> roots) {
  for (GameObject* root : roots) {
    if (root != nullptr && !root->IsDestroyRequested()) AddCollidersOf(*root, *this);
  }
}

void NavGeometry::AddBox(const Matrix4x4& toWorld, const Vector3& center, const Vector3& size) {
  // Indices count from the vertices already stored, so earlier boxes stay valid. Bit i of a corner
  // number picks the side: corner 5 is +x, -y, +z.
  const int first = static_cast<int>(vertices.size());
  Vector3 corners[8];
  for (int i = 0; i < 8; ++i) {
    const Vector3 local = center + 0.5f * size * Vector3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                                                          (i & 4) ? 1.0f : -1.0f);
    corners[i] = Vector3(toWorld * Vector4(local, 1.0f));
    vertices.push_back(corners[i]);
  }
  const Vector3 middle = Vector3(toWorld * Vector4(center, 1.0f));
  NavVolume volume;
  volume.footprint = FootprintOf(corners);
  volume.minY = corners[0].y;
  volume.maxY = corners[0].y;
  for (const Vector3& corner : corners) {
    volume.minY = std::min(volume.minY, corner.y);
    volume.maxY = std::max(volume.maxY, corner.y);
  }
  // A box with no area seen from above, such as an upright sheet of zero thickness, has fewer than
  // three hull points; it still gives triangles but no volume.
  if (volume.footprint.size() >= 3) volumes.push_back(std::move(volume));
  for (const auto& face : kFaces) {
    // Winding from the world positions, so a mirrored (negative) scale still faces outward.
    const Vector3 faceMiddle = 0.25f * (corners[face[0]] + corners[face[1]] + corners[face[2]] + corners[face[3]]);
    const Vector3 normal = glm::cross(corners[face[1]] - corners[face[0]], corners[face[2]] - corners[face[0]]);
    const bool outward = glm::dot(normal, faceMiddle - middle) >= 0.0f;
    // Swapping the second and fourth corner reverses the winding. For an unscaled box, face {0, 2,
    // 6, 4} has its normal toward +x, into the box, so it becomes 0, 4, 6, 2 and gives triangles 0
    // 4 6 and 0 6 2.
    const int a = face[0], b = outward ? face[1] : face[3], c = face[2], d = outward ? face[3] : face[1];
    for (int corner : {a, b, c, a, c, d}) indices.push_back(first + corner);
  }
}

}  // namespace platform
