/*
 * Stores one piece of a mesh while it is being cut and converts it from and to an engine mesh.
 * Surface vertices and cut-face vertices sit in two lists, which ToMesh writes one after the other
 * into a single vertex buffer. A piece cut from a source is filled through IndexMap, which
 * translates source vertex numbers into the piece's own, so vertices have to be added before the
 * triangles that use them. Constraints number their ends within CutVertices, and welding renumbers
 * both together.
 */
#include "fracture/FragmentData.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>

#include "fracture/MeshUtils.h"
#include "fracture/PointGrid.h"

namespace fracture {
namespace {

// Without the clamp a negative count would turn into a huge size.
std::size_t Count(int n) { return static_cast<std::size_t>(std::max(n, 0)); }

std::vector<int> ReadTriangleSubmesh(const platform::Mesh& mesh, int submesh) {
  if (mesh.GetSubMesh(submesh).topology != platform::MeshTopology::Triangles) {
    throw std::invalid_argument("FragmentData: submesh " + std::to_string(submesh) +
                                " of the mesh is not a triangle list");
  }
  std::vector<int> indices = mesh.GetTriangles(submesh);
  if (indices.size() % 3 != 0) {
    throw std::invalid_argument("FragmentData: submesh " + std::to_string(submesh) + " holds " +
                                std::to_string(indices.size()) +
                                " indices, not a multiple of three");
  }
  return indices;
}

}  // namespace

// Only IndexMap gets real entries, one per source vertex, because AddMappedVertex writes into it
// by source number; the other lists are merely reserved and start empty. The tenth set aside for
// the cut face is a guess that the lists can outgrow.
FragmentData::FragmentData(int vertexCount, int triangleCount) : IndexMap(Count(vertexCount), 0) {
  Vertices.reserve(Count(vertexCount));
  CutVertices.reserve(Count(vertexCount / 10));
  Triangles[0].reserve(Count(triangleCount));
  Triangles[1].reserve(Count(triangleCount / 10));
}

FragmentData::FragmentData(const platform::Mesh& mesh) {
  // The attribute readers are not asked for zero vertices.
  const bool hasVertices = mesh.VertexCount() > 0;
  const std::vector<platform::Vector3> positions =
      hasVertices ? mesh.GetVertices() : std::vector<platform::Vector3>();
  const std::vector<platform::Vector3> normals =
      hasVertices ? mesh.GetNormals() : std::vector<platform::Vector3>();
  const std::vector<platform::Vector2> uvs =
      hasVertices ? mesh.GetUVs() : std::vector<platform::Vector2>();
  const std::size_t n = positions.size();

  Vertices.reserve(n);
  CutVertices.reserve(n / 10);
  IndexMap.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    // A mesh with fewer normals or texture coordinates than positions gets zeros for the rest.
    Vertices.emplace_back(positions[i], i < normals.size() ? normals[i] : platform::Vector3(0.0f),
                          i < uvs.size() ? uvs[i] : platform::Vector2(0.0f));
  }

  const int submeshCount = mesh.SubMeshCount();
  if (submeshCount >= 1) Triangles[0] = ReadTriangleSubmesh(mesh, 0);
  if (submeshCount >= 2) {
    Triangles[1] = ReadTriangleSubmesh(mesh, 1);
  } else {
    Triangles[1].reserve(Count(mesh.IndexCount() / 10));
  }
  CalculateBounds();
}

// The point is stored twice so that WeldCutFaceVertices can merge and renumber the CutVertices
// copy while indices into Vertices stay valid.
void FragmentData::AddCutFaceVertex(const platform::Vector3& position,
                                    const platform::Vector3& normal, const platform::Vector2& uv) {
  Vertices.emplace_back(position, normal, uv);
  CutVertices.emplace_back(position, normal, uv);
}

// Records where the vertex landed, for AddMappedTriangle. Adding the same source vertex again
// appends another copy, and later triangles use the newest one.
void FragmentData::AddMappedVertex(const MeshVertex& vertex, int sourceIndex) {
  assert(sourceIndex >= 0 && static_cast<std::size_t>(sourceIndex) < IndexMap.size());
  Vertices.push_back(vertex);
  IndexMap[static_cast<std::size_t>(sourceIndex)] = static_cast<int>(Vertices.size()) - 1;
}

// All three source vertices must have gone through AddMappedVertex first: an unmapped entry still
// holds 0 and would silently pick the piece's first vertex.
void FragmentData::AddMappedTriangle(int v1, int v2, int v3, SlicedMeshSubmesh subMesh) {
  AddTriangle(IndexMap[static_cast<std::size_t>(v1)], IndexMap[static_cast<std::size_t>(v2)],
              IndexMap[static_cast<std::size_t>(v3)], subMesh);
}

// Renumbers CutVertices and Constraints but no triangles, so it has to run before triangles
// referring to CutVertices are stored. If vertex 2 of four coincides with vertex 0, remap becomes
// 0, 1, 0, 2 and the edge 2 -> 3 turns into 0 -> 2. An edge whose two ends merge stays in the list
// with equal ends.
void FragmentData::WeldCutFaceVertices() {
  // Same survivors and numbering as scanning the survivors in order for the first one within the
  // tolerance: among the survivors near vertex i, the one with the lowest number wins.
  const int n = static_cast<int>(CutVertices.size());
  std::vector<MeshVertex> unique;
  unique.reserve(Count(n));
  std::vector<int> remap(Count(n));
  internal::PointGrid grid;
  grid.Reset(n);
  for (int i = 0; i < n; ++i) {
    const platform::Vector3& position = CutVertices[static_cast<std::size_t>(i)].position;
    int match = std::numeric_limits<int>::max();
    grid.ForEachCandidate(position, [&](int j) {
      // Compared with survivors only, so closeness does not chain: a point near a merged vertex
      // but outside the tolerance of its survivor is kept. Testing j first skips the distance
      // check for candidates that cannot win.
      if (j < match && internal::ArePointsCoincident(unique[static_cast<std::size_t>(j)].position,
                                                     position)) {
        match = j;
      }
    });
    if (match != std::numeric_limits<int>::max()) {
      remap[static_cast<std::size_t>(i)] = match;
      continue;
    }
    const int next = static_cast<int>(unique.size());
    unique.push_back(CutVertices[static_cast<std::size_t>(i)]);
    grid.Insert(next, position);
    remap[static_cast<std::size_t>(i)] = next;
  }
  for (EdgeConstraint& edge : Constraints) {
    edge.v1 = remap[static_cast<std::size_t>(edge.v1)];
    edge.v2 = remap[static_cast<std::size_t>(edge.v2)];
  }
  unique.shrink_to_fit();
  CutVertices = std::move(unique);
}

// Returns a copy; an index out of range, negative ones included, throws std::out_of_range.
std::vector<int> FragmentData::GetTriangles(int subMeshIndex) const {
  return Triangles.at(static_cast<std::size_t>(subMeshIndex));
}

// Reads Vertices alone, which suffices for points added by AddCutFaceVertex since they are in that
// list too. Without vertices the limits keep their start values, giving a centre of 0 and a size
// that overflows to negative infinity.
void FragmentData::CalculateBounds() {
  constexpr float kLargest = std::numeric_limits<float>::max();
  // Scalars the compiler keeps in registers; `c < lo ? c : lo` leaves NaN coordinates out.
  float loX = kLargest, loY = kLargest, loZ = kLargest;
  float hiX = -kLargest, hiY = -kLargest, hiZ = -kLargest;
  for (const MeshVertex& vertex : Vertices) {
    const platform::Vector3& p = vertex.position;
    loX = p.x < loX ? p.x : loX, loY = p.y < loY ? p.y : loY, loZ = p.z < loZ ? p.z : loZ;
    hiX = p.x > hiX ? p.x : hiX, hiY = p.y > hiY ? p.y : hiY, hiZ = p.z > hiZ ? p.z : hiZ;
  }
  const platform::Vector3 min(loX, loY, loZ), max(hiX, hiY, hiZ);
  Bounds = platform::Bounds((max + min) * 0.5f, max - min);
}

platform::Mesh FragmentData::ToMesh() const {
  platform::Mesh mesh;
  mesh.SetIndexBufferParams(triangleCount(), platform::IndexFormat::UInt32);
  mesh.SetVertexBufferParams(vertexCount(), MeshUtils::layout);
  const int surfaceCount = static_cast<int>(Vertices.size());
  mesh.SetVertexBufferData(std::span<const MeshVertex>(Vertices), 0, 0, surfaceCount);
  // Triangle indices are written unchanged, so those meant for CutVertices must already count on
  // from the end of Vertices: with 20 surface vertices, index 22 is CutVertices[2].
  mesh.SetVertexBufferData(std::span<const MeshVertex>(CutVertices), 0, surfaceCount,
                           static_cast<int>(CutVertices.size()));
  mesh.SetSubMeshCount(static_cast<int>(Triangles.size()));
  int start = 0;
  // The index lists are laid end to end: 36 surface indices and 12 cut-face indices give ranges
  // starting at 0 and 36. An empty list still gets its submesh, which keeps the cut face at
  // submesh 1.
  for (std::size_t k = 0; k < Triangles.size(); ++k) {
    const int count = static_cast<int>(Triangles[k].size());
    mesh.SetIndexBufferData(std::span<const int>(Triangles[k]), 0, start, count);
    mesh.SetSubMesh(static_cast<int>(k),
                    platform::SubMeshDescriptor{start, count, platform::MeshTopology::Triangles, 0});
    start += count;
  }
  mesh.RecalculateBounds();
  return mesh;
}

}  // namespace fracture
