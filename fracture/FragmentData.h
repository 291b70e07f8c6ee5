#pragma once
// The editable form of a mesh while it is being cut: surface vertices, the vertices of the last
// cut face, surface and cut-face triangles, the cut face's outline and a map from the vertices of
// the data it was cut from.
//
// Combined index: triangle indices and IndexMap indices address Vertices followed by CutVertices
// (index k < Vertices.size() is Vertices[k], otherwise CutVertices[k - Vertices.size()]). ToMesh
// writes the vertex buffer in the same order.

#include <array>
#include <vector>

#include "fracture/EdgeConstraint.h"
#include "fracture/MeshVertex.h"
#include "fracture/SlicedMeshSubmesh.h"
#include "platform/math/Bounds.h"
#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace fracture {

class FragmentData {
 public:
  /// Surface vertices: every vertex a surface triangle uses.
  std::vector<MeshVertex> Vertices;
  /// Vertices of the cut face made by the last cut; they carry the cap's normal and texture
  /// coordinates once the cap is filled.
  std::vector<MeshVertex> CutVertices;
  /// Entry SlicedMeshSubmesh::Default: surface triangles; entry CutFace: cap triangles. Three
  /// combined indices per triangle, in winding order.
  std::array<std::vector<int>, 2> Triangles;
  /// Outline edges of the cut face, one per split triangle; v1 and v2 index CutVertices.
  std::vector<EdgeConstraint> Constraints;
  /// For a half of a cut: combined index in the source data -> index in this one's Vertices.
  /// Entries of source vertices that went to the other half stay 0.
  std::vector<int> IndexMap;
  /// Box of Vertices, set by CalculateBounds.
  platform::Bounds Bounds;

  /// Empty data sized for a half of a cut of data with these counts: IndexMap holds vertexCount
  /// zeros; the cut-face lists reserve a tenth of the counts.
  FragmentData(int vertexCount, int triangleCount);
  /// Empty data without reserved room (the same as FragmentData(0, 0)).
  FragmentData() : FragmentData(0, 0) {}
  /// A copy of an engine mesh: every vertex, submesh 0 as the surface and submesh 1 (if any) as
  /// the cut face; further submeshes are not read. A layout without normals or texture
  /// coordinates reads them as zero. Throws std::invalid_argument for a submesh whose index count
  /// is not a multiple of three or that is not a triangle list.
  explicit FragmentData(const platform::Mesh& mesh);

  /// Vertices count + CutVertices count.
  int vertexCount() const { return static_cast<int>(Vertices.size() + CutVertices.size()); }
  /// Indices (three per triangle) over both triangle lists.
  int triangleCount() const {
    return static_cast<int>(Triangles[0].size() + Triangles[1].size());
  }

  /// Appends the record to Vertices and the same record to CutVertices.
  void AddCutFaceVertex(const platform::Vector3& position, const platform::Vector3& normal,
                        const platform::Vector2& uv);
  /// Appends `vertex` to Vertices and maps `sourceIndex` (a combined index of the source data,
  /// inside IndexMap) to it.
  void AddMappedVertex(const MeshVertex& vertex, int sourceIndex);
  /// Inline: the slicer adds every triangle of every cut through it.
  void AddTriangle(int v1, int v2, int v3, SlicedMeshSubmesh subMesh) {
    std::vector<int>& list = Triangles[static_cast<std::size_t>(subMesh)];
    list.push_back(v1);
    list.push_back(v2);
    list.push_back(v3);
  }
  /// Appends the mapped indices of v1, v2, v3 (combined indices of the source data).
  void AddMappedTriangle(int v1, int v2, int v3, SlicedMeshSubmesh subMesh);

  /// Merges cut-face vertices that lie within 0.00001 of an earlier one (squared distance below
  /// 1e-10): the first occurrence survives with its own normal and uv, in first-occurrence order,
  /// and the constraints are renumbered. Constraints whose ends now coincide stay, as do
  /// duplicates. Vertices, Triangles and IndexMap are not touched.
  void WeldCutFaceVertices();

  /// A copy of the triangle list of `subMeshIndex` (0 or 1).
  std::vector<int> GetTriangles(int subMeshIndex) const;
  /// Recomputes Bounds from Vertices (CutVertices is not visited). With no vertices the centre is
  /// zero and the size negative infinite.
  void CalculateBounds();
  /// A new engine mesh: the vertex records as one interleaved stream (position, normal, first
  /// texture coordinate; 32 bytes), 32-bit indices, always two submeshes (surface, cut face).
  platform::Mesh ToMesh() const;
};

}  // namespace fracture
