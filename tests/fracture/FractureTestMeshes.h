#pragma once
// Closed test meshes for the slicer, engine and island tests, built with outward-facing triangles
// (a triangle (a, b, c) faces where cross(b - a, c - a) points).

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace fracture::testing {

class MeshBuilder {
 public:
  int AddVertex(const platform::Vector3& position, const platform::Vector3& normal,
                const platform::Vector2& uv = platform::Vector2(0.0f)) {
    positions_.push_back(position);
    normals_.push_back(normal);
    uvs_.push_back(uv);
    return static_cast<int>(positions_.size()) - 1;
  }
  /// Adds the triangle, reversed if needed so that it faces `outward`.
  void AddTriangleFacing(int a, int b, int c, const platform::Vector3& outward) {
    const platform::Vector3 faceNormal =
        glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    if (glm::dot(faceNormal, outward) < 0.0f) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
  }
  /// A flat quad p0 p1 p2 p3 (in cyclic order) with its own four vertices, facing `outward`.
  void AddQuad(const platform::Vector3& p0, const platform::Vector3& p1,
               const platform::Vector3& p2, const platform::Vector3& p3,
               const platform::Vector3& outward) {
    const int a = AddVertex(p0, outward, {0, 0});
    const int b = AddVertex(p1, outward, {1, 0});
    const int c = AddVertex(p2, outward, {1, 1});
    const int d = AddVertex(p3, outward, {0, 1});
    AddTriangleFacing(a, b, c, outward);
    AddTriangleFacing(a, c, d, outward);
  }
  void AddBox(const platform::Vector3& lo, const platform::Vector3& hi) {
    const auto corner = [&](int x, int y, int z) {
      return platform::Vector3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z);
    };
    AddQuad(corner(0, 0, 0), corner(0, 1, 0), corner(0, 1, 1), corner(0, 0, 1), {-1, 0, 0});
    AddQuad(corner(1, 0, 0), corner(1, 1, 0), corner(1, 1, 1), corner(1, 0, 1), {1, 0, 0});
    AddQuad(corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1), corner(0, 0, 1), {0, -1, 0});
    AddQuad(corner(0, 1, 0), corner(1, 1, 0), corner(1, 1, 1), corner(0, 1, 1), {0, 1, 0});
    AddQuad(corner(0, 0, 0), corner(1, 0, 0), corner(1, 1, 0), corner(0, 1, 0), {0, 0, -1});
    AddQuad(corner(0, 0, 1), corner(1, 0, 1), corner(1, 1, 1), corner(0, 1, 1), {0, 0, 1});
  }
  /// The polygon `outline` (x, y), extruded along z from 0 to `depth`: walls plus the two caps,
  /// which `capTriangles` (triples of outline indices) fill.
  void AddPrism(const std::vector<platform::Vector2>& outline, const std::vector<int>& capTriangles,
                float depth, bool wallsFaceAxis = false) {
    const int n = static_cast<int>(outline.size());
    platform::Vector2 centre(0.0f);
    for (const auto& p : outline) centre += p / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
      const platform::Vector2 a = outline[i], b = outline[(i + 1) % n];
      // The wall's normal is perpendicular to the edge, on the side away from the outline's
      // inside (for a hole outline, towards its axis).
      platform::Vector2 perpendicular(b.y - a.y, a.x - b.x);
      const platform::Vector2 mid = (a + b) * 0.5f;
      if (glm::dot(perpendicular, mid - centre) < 0.0f) perpendicular = -perpendicular;
      if (wallsFaceAxis) perpendicular = -perpendicular;
      AddQuad({a, 0}, {b, 0}, {b, depth}, {a, depth}, {perpendicular, 0});
    }
    for (float z : {0.0f, depth}) {
      if (capTriangles.empty()) break;
      const platform::Vector3 outward(0, 0, z == 0.0f ? -1.0f : 1.0f);
      const int base = static_cast<int>(positions_.size());
      for (const auto& p : outline) AddVertex({p, z}, outward, p);
      for (std::size_t t = 0; t + 2 < capTriangles.size(); t += 3) {
        AddTriangleFacing(base + capTriangles[t], base + capTriangles[t + 1],
                          base + capTriangles[t + 2], outward);
      }
    }
  }

  platform::Mesh Build() const {
    platform::Mesh mesh;
    mesh.SetVertices(positions_);
    mesh.SetNormals(normals_);
    mesh.SetUVs(uvs_);
    mesh.SetTriangles(indices_, 0);
    mesh.RecalculateBounds();
    return mesh;
  }

  std::vector<platform::Vector3> positions_;
  std::vector<platform::Vector3> normals_;
  std::vector<platform::Vector2> uvs_;
  std::vector<int> indices_;
};

inline platform::Mesh Box(const platform::Vector3& lo = platform::Vector3(-0.5f),
                          const platform::Vector3& hi = platform::Vector3(0.5f)) {
  MeshBuilder builder;
  builder.AddBox(lo, hi);
  return builder.Build();
}

/// A UV sphere with smooth normals: `rings` bands from pole to pole, `segments` around (the seam
/// vertices are duplicated for the texture coordinates, as real content has them).
inline platform::Mesh UvSphere(float radius, int rings, int segments) {
  MeshBuilder builder;
  const float pi = std::numbers::pi_v<float>;
  for (int r = 0; r <= rings; ++r) {
    const float theta = pi * static_cast<float>(r) / static_cast<float>(rings);
    // The poles exactly (sin(pi) in floats is not 0), so that the pole triangles share their
    // corners exactly and the sphere is closed with exact positions.
    const float sinTheta = r == 0 || r == rings ? 0.0f : std::sin(theta);
    const float cosTheta = r == 0 ? 1.0f : r == rings ? -1.0f : std::cos(theta);
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2.0f * pi * static_cast<float>(s % segments) / static_cast<float>(segments);
      const platform::Vector3 n(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
      builder.AddVertex(n * radius, n,
                        {static_cast<float>(s) / segments, static_cast<float>(r) / rings});
    }
  }
  const auto at = [&](int r, int s) { return r * (segments + 1) + s; };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const int a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      const platform::Vector3 outward = builder.positions_[a] + builder.positions_[c];
      if (r != 0) builder.AddTriangleFacing(a, b, c, outward);
      if (r != rings - 1) builder.AddTriangleFacing(a, c, d, outward);
    }
  }
  return builder.Build();
}

/// A torus around the y axis: `majorRadius` to the tube's centre line, `minorRadius` of the tube.
inline platform::Mesh Torus(float majorRadius, float minorRadius, int majorSegments,
                            int minorSegments) {
  MeshBuilder builder;
  const float pi = std::numbers::pi_v<float>;
  for (int i = 0; i < majorSegments; ++i) {
    const float u = 2.0f * pi * static_cast<float>(i) / static_cast<float>(majorSegments);
    const platform::Vector3 centre(majorRadius * std::cos(u), 0.0f, majorRadius * std::sin(u));
    for (int j = 0; j < minorSegments; ++j) {
      const float v = 2.0f * pi * static_cast<float>(j) / static_cast<float>(minorSegments);
      const platform::Vector3 n(std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u));
      builder.AddVertex(centre + n * minorRadius, n);
    }
  }
  const auto at = [&](int i, int j) {
    return (i % majorSegments) * minorSegments + (j % minorSegments);
  };
  for (int i = 0; i < majorSegments; ++i) {
    for (int j = 0; j < minorSegments; ++j) {
      const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      const platform::Vector3 outward = builder.normals_[a] + builder.normals_[c];
      builder.AddTriangleFacing(a, b, c, outward);
      builder.AddTriangleFacing(a, c, d, outward);
    }
  }
  return builder.Build();
}

/// An L-shaped prism: the non-convex outline (0,0) (2,0) (2,1) (1,1) (1,2) (0,2), depth 1; volume 3.
inline platform::Mesh LPrism() {
  MeshBuilder builder;
  // Fan from the reflex corner (1,1), which sees every other corner.
  builder.AddPrism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
                   {3, 4, 5, 3, 5, 0, 3, 0, 1, 3, 1, 2}, 1.0f);
  return builder.Build();
}

/// A square frame: outer square of side 4, a square hole of side 2 through it, depth 1; volume 12.
inline platform::Mesh SquareFrame() {
  MeshBuilder builder;
  const std::vector<platform::Vector2> outer = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
  const std::vector<platform::Vector2> inner = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  builder.AddPrism(outer, {}, 1.0f);
  builder.AddPrism(inner, {}, 1.0f, /*wallsFaceAxis=*/true);
  // The two ring faces: one trapezoid per side, between outer edge i and inner edge i.
  for (float z : {0.0f, 1.0f}) {
    const platform::Vector3 outward(0, 0, z == 0.0f ? -1.0f : 1.0f);
    for (int i = 0; i < 4; ++i) {
      const int o0 = builder.AddVertex({outer[i], z}, outward);
      const int o1 = builder.AddVertex({outer[(i + 1) % 4], z}, outward);
      const int i1 = builder.AddVertex({inner[(i + 1) % 4], z}, outward);
      const int i0 = builder.AddVertex({inner[i], z}, outward);
      builder.AddTriangleFacing(o0, o1, i1, outward);
      builder.AddTriangleFacing(o0, i1, i0, outward);
    }
  }
  return builder.Build();
}

}  // namespace fracture::testing
