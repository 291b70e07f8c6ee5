/*
 * Splits a mesh into connected pieces by a breadth-first search over its vertices. Two flat tables
 * drive the search, one giving the triangles of each vertex and one the vertices that share its
 * position, so it crosses both shared corners and seams. Each island collects its vertices and
 * per-submesh corners in source numbering. Once its queue has run dry, the corners are renumbered
 * and the island is written to a mesh of its own.
 */
#include "fracture/MeshUtils.h"

#include <algorithm>
#include <span>

#include "fracture/MeshVertex.h"
#include "fracture/PointGrid.h"

namespace fracture::MeshUtils {
namespace {

using platform::Vector2;
using platform::Vector3;

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// The triangles of each vertex, in triangle order and, within a triangle, corner order.
internal::VertexLists TriangleLists(const std::vector<int>& indices, int vertexCount) {
  // A counting sort: count the corners of each vertex one slot ahead, sum the counts into start
  // offsets, then drop each triangle number into place. For indices 0 1 2, 2 1 3 and four vertices
  // the offsets become 0 1 3 5 6 and the entries 0, 0 1, 0 1, 1.
  internal::VertexLists lists;
  lists.offsets.assign(At(vertexCount) + 1, 0);
  for (int index : indices) ++lists.offsets[At(index) + 1];
  for (int v = 0; v < vertexCount; ++v) lists.offsets[At(v) + 1] += lists.offsets[At(v)];
  lists.entries.resize(indices.size());
  // Write cursors are a copy because the offsets must still mark the list starts afterwards.
  std::vector<int> fill(lists.offsets.begin(), lists.offsets.end() - 1);
  for (std::size_t corner = 0; corner < indices.size(); ++corner) {
    lists.entries[At(fill[At(indices[corner])]++)] = static_cast<int>(corner / 3);
  }
  return lists;
}

}  // namespace

std::vector<platform::Mesh> FindDisconnectedMeshes(const platform::Mesh& mesh) {
  // No vertex, no island (and the attribute readers are not asked for zero vertices).
  if (mesh.VertexCount() == 0) return {};
  const std::vector<Vector3> positions = mesh.GetVertices();
  const std::vector<Vector3> normals = mesh.GetNormals();
  const std::vector<Vector2> uvs = mesh.GetUVs();
  const int vertexCount = static_cast<int>(positions.size());
  const int submeshCount = mesh.SubMeshCount();

  // The full index list, submesh 0 first, and the submesh of each triangle.
  std::vector<int> indices;
  std::vector<int> triangleSubmesh;
  indices.reserve(At(mesh.IndexCount()));
  for (int k = 0; k < submeshCount; ++k) {
    if (mesh.GetSubMesh(k).topology != platform::MeshTopology::Triangles) continue;
    const std::vector<int> part = mesh.GetTriangles(k);
    indices.insert(indices.end(), part.begin(), part.end() - static_cast<std::ptrdiff_t>(part.size() % 3));
    // Only the elements added by this resize get the value k, so two triangles in submesh 0 and
    // three in submesh 1 give 0 0 1 1 1.
    triangleSubmesh.resize(indices.size() / 3, k);
  }
  const int triangleCount = static_cast<int>(triangleSubmesh.size());

  const internal::VertexLists coincident = internal::FindCoincidentPoints(positions);
  const internal::VertexLists trianglesOf = TriangleLists(indices, vertexCount);

  std::vector<char> vertexVisited(At(vertexCount), 0);
  std::vector<char> triangleVisited(At(triangleCount), 0);
  std::vector<int> queue;
  queue.reserve(indices.size() + coincident.entries.size() + 1);
  std::vector<MeshVertex> scratch;
  scratch.reserve(At(vertexCount));
  std::vector<std::vector<int>> submeshIndices(At(submeshCount));
  // One vertex map for all islands, reset through the island's own vertices, instead of a fresh
  // map of the whole vertex count per island.
  std::vector<int> map(At(vertexCount), -1);
  std::vector<int> islandVertices;
  islandVertices.reserve(At(vertexCount));

  std::vector<platform::Mesh> islands;
  for (int v0 = 0; v0 < vertexCount; ++v0) {
    if (vertexVisited[At(v0)]) continue;
    for (std::vector<int>& list : submeshIndices) list.clear();
    // Must run before the list is cleared, since it names the map entries the previous island set.
    for (int v : islandVertices) map[At(v)] = -1;
    islandVertices.clear();
    scratch.clear();
    queue.clear();
    int indexTotal = 0;

    queue.push_back(v0);
    // Walked by index because the body appends to the queue, which may reallocate it.
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const int v = queue[head];
      // A vertex can be queued many times, once per triangle corner or coinciding corner; only its
      // first turn counts.
      if (vertexVisited[At(v)]) continue;
      vertexVisited[At(v)] = 1;
      // Taken before the vertex is appended, so the number equals its position in scratch.
      map[At(v)] = static_cast<int>(scratch.size());
      islandVertices.push_back(v);
      scratch.emplace_back(positions[At(v)],
                           At(v) < normals.size() ? normals[At(v)] : Vector3(0.0f),
                           At(v) < uvs.size() ? uvs[At(v)] : Vector2(0.0f));
      for (int t : trianglesOf.Of(v)) {
        if (triangleVisited[At(t)]) continue;
        triangleVisited[At(t)] = 1;
        std::vector<int>& target = submeshIndices[At(triangleSubmesh[At(t)])];
        for (int corner = 0; corner < 3; ++corner) {
          const int c = indices[At(t * 3 + corner)];
          // Stored in source numbering, since this corner may not have its island number yet.
          target.push_back(c);
          ++indexTotal;
          queue.push_back(c);
          const std::span<const int> same = coincident.Of(c);
          queue.insert(queue.end(), same.begin(), same.end());
        }
      }
    }

    platform::Mesh island;
    island.SetIndexBufferParams(indexTotal, platform::IndexFormat::UInt32);
    island.SetVertexBufferParams(static_cast<int>(scratch.size()), layout);
    island.SetVertexBufferData(std::span<const MeshVertex>(scratch), 0, 0,
                               static_cast<int>(scratch.size()));
    island.SetSubMeshCount(submeshCount);
    int start = 0;
    for (int k = 0; k < submeshCount; ++k) {
      std::vector<int>& list = submeshIndices[At(k)];
      // Every corner stored here was also queued, so by now each has a number in the map.
      for (int& c : list) c = map[At(c)];
      const int count = static_cast<int>(list.size());
      // Submeshes lie back to back in one index buffer: counts of 6, 0 and 3 start at 0, 6 and 6.
      // An empty one is still set, so later submeshes keep their numbers.
      island.SetIndexBufferData(std::span<const int>(list), 0, start, count);
      island.SetSubMesh(k, platform::SubMeshDescriptor{start, count,
                                                       platform::MeshTopology::Triangles, 0});
      start += count;
    }
    island.RecalculateBounds();
    islands.push_back(std::move(island));
  }
  return islands;
}

}  // namespace fracture::MeshUtils
