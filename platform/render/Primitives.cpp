/*
 * Builds simple solid shapes and a flat square as meshes with hard edges. Each shape function
 * works out corner positions and passes them to a local Builder, which appends faces one by one
 * and finally turns its arrays into a Mesh with a single triangle list. Corner order matters
 * throughout, because it sets both the winding and the normal of a face.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::primitives {

namespace {

// Positions, normals and uvs grow in step, one entry per vertex, and triangles index into them.
// Faces never share vertices, so each corner carries its own face's normal and shading stays flat;
// a box therefore has 24 vertices, not 8.
struct Builder {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<int> triangles;

  // Corners a, b, c, d run clockwise seen from the front.
  void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    const Vector3 normal = glm::normalize(glm::cross(b - a, c - a));
    const int base = static_cast<int>(positions.size());
    for (const Vector3& p : {a, b, c, d}) {
      positions.push_back(p);
      normals.push_back(normal);
    }
    uvs.insert(uvs.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
    // Splits the quad along a-c, and both halves keep the winding of a, b, c, d.
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }

  void Triangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 normal = glm::normalize(glm::cross(b - a, c - a));
    const int base = static_cast<int>(positions.size());
    for (const Vector3& p : {a, b, c}) {
      positions.push_back(p);
      normals.push_back(normal);
    }
    uvs.insert(uvs.end(), {Vector2(0, 0), Vector2(0.5f, 1), Vector2(1, 0)});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
  }

  std::shared_ptr<Mesh> Build() const {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs);
    mesh->SetTriangles(triangles, 0);
    mesh->RecalculateBounds();
    return mesh;
  }
};

}  // namespace

// Centred on the origin, unlike Cylinder and Pyramid, which stand on y = 0.
std::shared_ptr<Mesh> Box(const Vector3& size) {
  const Vector3 h = size * 0.5f;
  Builder b;
  // Seen from outside each face, corners clockwise: bottom-left, top-left, top-right, bottom-right.
  b.Quad({-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z});  // -z
  b.Quad({h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z});      // +z
  b.Quad({-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z});  // -x
  b.Quad({h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z});      // +x
  b.Quad({-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z});      // +y
  b.Quad({-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z});  // -y
  return b.Build();
}

std::shared_ptr<Mesh> Plane(float size) {
  const float h = size * 0.5f;
  Builder b;
  // A single quad facing +y, with no face for the underside.
  b.Quad({-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
  return b.Build();
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int sides) {
  // Fewer than three sides would enclose no volume.
  sides = std::max(sides, 3);
  Builder b;
  const Vector3 top(0, height, 0), bottom(0.0f);
  for (int i = 0; i < sides; ++i) {
    // Angles run clockwise seen from above (+y), the engine's left-handed turn.
    const float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(sides);
    // Angle 0 points along +z and a quarter turn along +x: with four sides, the first p0 is (0, 0,
    // radius) and p1 is (radius, 0, 0).
    const Vector3 p0(std::sin(a0) * radius, 0, std::cos(a0) * radius);
    const Vector3 p1(std::sin(a1) * radius, 0, std::cos(a1) * radius);
    const Vector3 up(0, height, 0);
    b.Quad(p1, p1 + up, p0 + up, p0);
    b.Triangle(top, p0 + up, p1 + up);
    // p1 comes before p0 here, the reverse of the top cap, so that this triangle faces down.
    b.Triangle(bottom, p1, p0);
  }
  return b.Build();
}

std::shared_ptr<Mesh> Pyramid(const Vector3& size) {
  const float hx = size.x * 0.5f, hz = size.z * 0.5f;
  const Vector3 tip(0, size.y, 0);
  const Vector3 a(-hx, 0, -hz), b(-hx, 0, hz), c(hx, 0, hz), d(hx, 0, -hz);
  Builder builder;
  // The tip goes second in each side, where Triangle puts the top middle of the texture.
  builder.Triangle(a, tip, d);
  builder.Triangle(d, tip, c);
  builder.Triangle(c, tip, b);
  builder.Triangle(b, tip, a);
  // Starting at b and going through a turns the base towards -y; a, b, c, d would face up into the
  // solid.
  builder.Quad(b, a, d, c);
  return builder.Build();
}

}  // namespace platform::primitives
