/*
 * Writes 24 vertices and 12 triangles per box into one mesh. All boxes share the vertex arrays,
 * while each submesh has its own index list. Faces do not share corners, since each needs its own
 * normal and UVs.
 */
#include "content/PartMeshes.h"

#include <algorithm>

namespace game::content {

using platform::Vector2;
using platform::Vector3;

std::shared_ptr<platform::Mesh> CombinedBoxes(const std::vector<BoxPart>& parts, int submeshes) {
  // Raises the count to cover the highest submesh used: a part on submesh 2 makes three lists even
  // if the caller asked for one.
  for (const BoxPart& part : parts) submeshes = std::max(submeshes, part.submesh + 1);
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<std::vector<int>> triangles(static_cast<std::size_t>(submeshes));
  for (const BoxPart& part : parts) {
    const Vector3 half = part.size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
      for (const float side : {-1.0f, 1.0f}) {
        Vector3 normal(0.0f);
        normal[axis] = side;
        // Taking the next two axes in cyclic order (axis 1 gives u = 2, v = 0) keeps cross(u, v)
        // on +axis for all three, which the winding below relies on.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const int base = static_cast<int>(positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
          Vector3 p = part.centre;
          // A box centred at y 2 with height 1 gets its faces at 1.5 and 2.5.
          p[axis] += side * half[axis];
          p[u] += c[0] * half[u];
          p[v] += c[1] * half[v];
          positions.push_back(p);
          normals.push_back(normal);
          uvs.emplace_back(c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f);
        }
        // (u, v) turns the way of cross(u, v) = +axis; flip the fan for the faces on the minus side.
        std::vector<int>& out = triangles[static_cast<std::size_t>(part.submesh)];
        if (side > 0.0f) out.insert(out.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else out.insert(out.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
      }
    }
  }
  auto mesh = std::make_shared<platform::Mesh>();
  mesh->SetVertices(positions);
  mesh->SetNormals(normals);
  mesh->SetUVs(uvs);
  mesh->SetSubMeshCount(submeshes);
  for (int i = 0; i < submeshes; ++i) mesh->SetTriangles(triangles[static_cast<std::size_t>(i)], i);
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace game::content
