/*
 * Builds closed meshes by turning a radius-and-height outline around the y axis. Lathe does the
 * geometry, while Statue hands it a fixed outline and Ball a sampled half circle. Vertices are
 * laid down ring by ring first, then neighbouring rings are joined by triangles wound to face away
 * from the solid. That outward direction comes from the order of the outline, so its points must
 * run from bottom to top.
 */
#include "app/fracture-demo/DemoMeshes.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace fracture::demo {

using platform::Vector2;
using platform::Vector3;

// The profile needs at least two points, since v divides by its size minus one, and a solid needs
// three or more sides.
std::shared_ptr<platform::Mesh> Lathe(std::span<const Vector2> profile, int sides) {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<int> indices;
  const float turn = 2.0f * std::numbers::pi_v<float> / static_cast<float>(sides);
  const auto around = [turn](int s) {
    // Clockwise seen from above, the engine's left-handed turn.
    const float a = turn * static_cast<float>(s);
    return Vector3(std::sin(a), 0.0f, std::cos(a));
  };
  // One ring of vertices per profile point (a single vertex where the radius is 0).
  std::vector<int> ringStart;
  for (size_t k = 0; k < profile.size(); ++k) {
    ringStart.push_back(static_cast<int>(positions.size()));
    const int count = profile[k].x > 0.0f ? sides : 1;
    for (int s = 0; s < count; ++s) {
      const Vector3 radial = around(s);
      positions.push_back(radial * profile[k].x + Vector3(0.0f, profile[k].y, 0.0f));
      // An axis vertex has no radial direction, so it points straight down at the first point and
      // up otherwise.
      normals.push_back(count == 1 ? Vector3(0.0f, k == 0 ? -1.0f : 1.0f, 0.0f) : radial);
      uvs.emplace_back(static_cast<float>(s) / static_cast<float>(sides),
                       static_cast<float>(k) / static_cast<float>(profile.size() - 1));
    }
  }
  const auto vertex = [&](size_t k, int s) {
    // The modulo brings s + 1 back to the ring's first vertex on the last side; an axis point
    // gives its one vertex for any s.
    return profile[k].x > 0.0f ? ringStart[k] + (s % sides) : ringStart[k];
  };
  const auto addFacing = [&](int a, int b, int c, const Vector3& outward) {
    // Next to an axis point two corners of the quad are the same vertex, so one of its two
    // triangles collapses and is dropped.
    if (a == b || b == c || a == c) return;
    const Vector3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  };
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    // The profile's outward normal: the solid lies toward the axis.
    const Vector2 along = profile[k + 1] - profile[k];
    // A wall going up, along (0, 1), gives (1, 0), away from the axis; the statue's base, along
    // (0.62, 0), gives (0, -0.62), downward.
    const Vector2 out(along.y, -along.x);
    for (int s = 0; s < sides; ++s) {
      const Vector3 radial = around(s) + around(s + 1);
      const Vector3 outward = glm::normalize(radial) * out.x + Vector3(0.0f, out.y, 0.0f);
      const int a = vertex(k, s), b = vertex(k, s + 1), c = vertex(k + 1, s + 1), d = vertex(k + 1, s);
      addFacing(a, b, c, outward);
      addFacing(a, c, d, outward);
    }
  }
  auto mesh = std::make_shared<platform::Mesh>();
  mesh->SetVertices(positions);
  mesh->SetNormals(normals);
  mesh->SetUVs(uvs);
  mesh->SetTriangles(indices, 0);
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<platform::Mesh> Statue() {
  const Vector2 profile[] = {
      {0.0f, 0.0f},   {0.62f, 0.0f},  {0.62f, 0.22f}, {0.5f, 0.22f},  {0.5f, 0.42f},  {0.34f, 0.5f},
      {0.26f, 0.7f},  {0.22f, 1.0f},  {0.28f, 1.3f},  {0.4f, 1.55f},  {0.42f, 1.68f}, {0.3f, 1.76f},
      {0.12f, 1.82f}, {0.11f, 1.9f},  {0.2f, 1.98f},  {0.24f, 2.1f},  {0.22f, 2.24f}, {0.15f, 2.34f},
      {0.0f, 2.4f},
  };
  auto mesh = Lathe(profile, 20);
  mesh->name = "Statue";
  return mesh;
}

std::shared_ptr<platform::Mesh> Ball(float radius) {
  std::vector<Vector2> profile;
  const int rings = 8;
  for (int i = 0; i <= rings; ++i) {
    const float a = std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(rings);
    // The ends are set to exactly 0 because sin of a rounded pi need not be, and Lathe would then
    // build a tiny ring.
    profile.emplace_back(i == 0 || i == rings ? 0.0f : std::sin(a) * radius, -std::cos(a) * radius);
  }
  return Lathe(profile, 12);
}

}  // namespace fracture::demo
