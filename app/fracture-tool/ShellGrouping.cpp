/*
 * Measures every island's signed volume once, then walks the inward-facing ones and appends each
 * to the smallest outward-facing island that passes the ray test. Joins happen in place in the
 * islands vector, while a parallel flag vector marks those that were absorbed. The volumes are not
 * measured again after a join, so they keep describing the islands as they came in. A last pass
 * drops the flagged islands and keeps the rest in their order.
 */
#include "app/fracture-tool/ShellGrouping.h"

#include <cmath>

#include "fracture/MeshMeasures.h"

namespace fracture::tool {

namespace {

using platform::Vector3;

// Does the ray from `p` towards +x cross the closed surface an odd number of times? Triangles
// are tested in double precision, with the half-open rule on the y and z extents so that a ray
// through a shared edge counts it once.
bool Contains(const platform::Mesh& shell, const Vector3& p) {
  const std::vector<Vector3> positions = shell.GetVertices();
  const std::vector<int> indices = shell.GetTriangles();
  bool inside = false;
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const glm::dvec3 a(positions[static_cast<std::size_t>(indices[t])]);
    const glm::dvec3 b(positions[static_cast<std::size_t>(indices[t + 1])]);
    const glm::dvec3 c(positions[static_cast<std::size_t>(indices[t + 2])]);
    // Barycentric test of (p.y, p.z) in the triangle's projection onto the yz plane.
    const double d = (b.y - a.y) * (c.z - a.z) - (c.y - a.y) * (b.z - a.z);
    // A zero determinant means the triangle is edge-on to the ray or degenerate, so it has no area
    // in the yz plane; skipping it also avoids a division by zero.
    if (d == 0.0) continue;
    const double u = ((p.y - a.y) * (c.z - a.z) - (c.y - a.y) * (p.z - a.z)) / d;
    const double v = ((b.y - a.y) * (p.z - a.z) - (p.y - a.y) * (b.z - a.z)) / d;
    if (u < 0.0 || v < 0.0 || u + v >= 1.0) continue;
    const double x = a.x + u * (b.x - a.x) + v * (c.x - a.x);
    // Hits behind the point do not count. In a cube from x = 0 to 1 with p.x = 0.5, only the wall
    // at x = 1 flips the flag, giving inside; from p.x = -1 both walls flip it and the result is
    // outside.
    if (x > p.x) inside = !inside;
  }
  return inside;
}

// Appends the cavity's vertices after the shell's and merges triangles submesh by submesh, so each
// material keeps its own faces. Cavity winding is left inward, which makes its volume subtract
// from the shell's. Normals and UVs must match the vertex count in both meshes, or the appended
// attributes would no longer line up with their positions.
platform::Mesh Join(const platform::Mesh& shell, const platform::Mesh& cavity) {
  std::vector<Vector3> positions = shell.GetVertices();
  std::vector<Vector3> normals = shell.GetNormals();
  std::vector<platform::Vector2> uvs = shell.GetUVs();
  // Offset for the cavity's indices: with 8 shell vertices, cavity index 0 becomes 8.
  const int base = static_cast<int>(positions.size());
  const std::vector<Vector3> cp = cavity.GetVertices(), cn = cavity.GetNormals();
  const std::vector<platform::Vector2> cu = cavity.GetUVs();
  positions.insert(positions.end(), cp.begin(), cp.end());
  normals.insert(normals.end(), cn.begin(), cn.end());
  uvs.insert(uvs.end(), cu.begin(), cu.end());
  platform::Mesh joined;
  joined.SetVertices(positions);
  joined.SetNormals(normals);
  joined.SetUVs(uvs);
  const int submeshes = std::max(shell.SubMeshCount(), cavity.SubMeshCount());
  joined.SetSubMeshCount(submeshes);
  for (int s = 0; s < submeshes; ++s) {
    std::vector<int> indices = s < shell.SubMeshCount() ? shell.GetTriangles(s) : std::vector<int>();
    if (s < cavity.SubMeshCount()) {
      for (const int index : cavity.GetTriangles(s)) indices.push_back(base + index);
    }
    joined.SetTriangles(indices, s);
  }
  joined.RecalculateBounds();
  return joined;
}

}  // namespace

std::vector<platform::Mesh> JoinCavitiesToShells(std::vector<platform::Mesh> islands) {
  std::vector<double> volumes;
  for (const platform::Mesh& island : islands) volumes.push_back(MeshMeasures::SignedVolume(island));
  std::vector<bool> joined(islands.size(), false);
  for (std::size_t c = 0; c < islands.size(); ++c) {
    // Written as a negation so that a NaN volume is skipped along with zero and positive ones. The
    // vertex check protects front() below.
    if (!(volumes[c] < 0.0) || islands[c].VertexCount() == 0) continue;
    const Vector3 probe = islands[c].GetVertices().front();
    // An index one past the end stands for "no container found".
    std::size_t best = islands.size();
    for (std::size_t s = 0; s < islands.size(); ++s) {
      // The volume comparison comes before the ray test, so shells that could not beat the current
      // best are not traced. With containers of volume 8 and 1, the one of volume 1 wins; on equal
      // volumes the earlier island stays.
      if (!(volumes[s] > 0.0) || joined[s] || (best < islands.size() && volumes[s] >= volumes[best])) continue;
      if (Contains(islands[s], probe)) best = s;
    }
    if (best == islands.size()) continue;
    // Later cavities are tested against this joined mesh, but compared by the volume the shell had
    // before the join.
    islands[best] = Join(islands[best], islands[c]);
    joined[c] = true;
  }
  std::vector<platform::Mesh> result;
  for (std::size_t i = 0; i < islands.size(); ++i) {
    if (!joined[i]) result.push_back(std::move(islands[i]));
  }
  return result;
}

}  // namespace fracture::tool
