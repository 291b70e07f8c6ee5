/*
 * Builds a sphere from separate flat triangles. Each patch between two rings and two segments is
 * split in two, and each half is dropped or turned outward and given three vertices of its own, so
 * neighbouring faces never blend their normals.
 */
#include "content/LowPolyMeshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game::content {

using platform::Vector2;
using platform::Vector3;

namespace {

// Ring 0 is the top pole and ring `rings` the bottom one. Segment `segments` comes round to
// segment 0's angle, so the caller can ask for segment + 1 without wrapping.
Vector3 OnSphere(float radius, int ring, int rings, int segment, int segments) {
  const float polar = 3.14159265f * static_cast<float>(ring) / static_cast<float>(rings);
  const float around = 6.28318531f * static_cast<float>(segment) / static_cast<float>(segments);
  return radius * Vector3(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
}

}  // namespace

std::shared_ptr<platform::Mesh> LowPolySphere(float radius, int segments, int rings, float hiddenBelow) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<int> triangles;
  // One flat triangle, turned so that it faces away from the centre.
  auto addTriangle = [&](Vector3 a, Vector3 b, Vector3 c) {
    Vector3 normal = glm::cross(b - a, c - a);
    if (glm::length(normal) < 1e-9f) return;  // the pole's degenerate half of a band
    // A triangle goes only if its highest corner is below the limit; one that straddles it stays
    // whole. With radius 3 and 5 rings the ring heights start 3, 2.43, 0.93, so a limit of 1.78
    // keeps the top two bands.
    if (std::max({a.y, b.y, c.y}) < hiddenBelow) return;
    // a + b + c points from the centre towards the triangle's middle, so a negative dot product
    // means it faces inward.
    if (glm::dot(normal, a + b + c) < 0.0f) {
      std::swap(b, c);
      normal = -normal;
    }
    normal = glm::normalize(normal);
    const int base = static_cast<int>(positions.size());
    for (const Vector3& p : {a, b, c}) {
      positions.push_back(p);
      normals.push_back(normal);
      uvs.emplace_back(p.x / radius * 0.5f + 0.5f, p.y / radius * 0.5f + 0.5f);
    }
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int segment = 0; segment < segments; ++segment) {
      const Vector3 a = OnSphere(radius, ring, rings, segment, segments);
      const Vector3 b = OnSphere(radius, ring, rings, segment + 1, segments);
      const Vector3 c = OnSphere(radius, ring + 1, rings, segment + 1, segments);
      const Vector3 d = OnSphere(radius, ring + 1, rings, segment, segments);
      addTriangle(a, b, c);
      addTriangle(a, c, d);
    }
  }
  auto mesh = std::make_shared<platform::Mesh>();
  mesh->SetVertices(positions);
  mesh->SetNormals(normals);
  mesh->SetUVs(uvs);
  mesh->SetTriangles(triangles, 0);
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace game::content
