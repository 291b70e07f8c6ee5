#pragma once
// Cuts fragment data by a plane into two halves, splitting the triangles that cross it and closing
// both halves with a triangulated cap.

#include <vector>

#include "fracture/FragmentData.h"
#include "fracture/SlicedMeshSubmesh.h"
#include "platform/math/Math.h"

namespace fracture {

class MeshSlicer {
 public:
  /// Cuts `meshData` (only read) by the plane through `sliceOrigin` with normal `sliceNormal` (any
  /// length; a zero normal puts everything on top). `topSlice` gets what lies on the side the
  /// normal points to, the plane included; `bottomSlice` the rest. Both get the cap, with normals
  /// pointing out of their half and texture coordinates offset + scale × (object-space offset from
  /// the corner of the outline's rectangle).
  static void Slice(const FragmentData& meshData, const platform::Vector3& sliceNormal,
                    const platform::Vector3& sliceOrigin, const platform::Vector2& textureScale,
                    const platform::Vector2& textureOffset, FragmentData& topSlice,
                    FragmentData& bottomSlice);

  // The steps of Slice.

  /// Hands every triangle of one submesh to its half, or splits it when it crosses the plane.
  /// `side` holds, per combined index of `meshData`, whether that vertex is on top.
  static void SplitTriangles(const FragmentData& meshData, FragmentData& topSlice,
                             FragmentData& bottomSlice, const platform::Vector3& sliceNormal,
                             const platform::Vector3& sliceOrigin, const std::vector<bool>& side,
                             SlicedMeshSubmesh subMesh);
  /// Splits one triangle whose lone vertex (alone on its side) is v3_idx; the winding is kept.
  static void SplitTriangle(int v1_idx, int v2_idx, int v3_idx, const platform::Vector3& sliceNormal,
                            const platform::Vector3& sliceOrigin, const FragmentData& meshData,
                            FragmentData& topSlice, FragmentData& bottomSlice,
                            SlicedMeshSubmesh subMesh, bool v3BelowCutPlane);
  /// Welds the top half's outline, triangulates it, and adds the cap to both halves: as is to the
  /// top, with the winding reversed to the bottom. `sliceNormal` points out of the top half (the
  /// negated plane normal).
  static void FillCutFaces(FragmentData& topSlice, FragmentData& bottomSlice,
                           const platform::Vector3& sliceNormal,
                           const platform::Vector2& textureScale,
                           const platform::Vector2& textureOffset);
};

}  // namespace fracture
