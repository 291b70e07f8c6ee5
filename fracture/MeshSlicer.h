#pragma once
// Cuts fragment data by a plane into two halves, splitting the triangles that cross it and closing
// both halves with a triangulated cap.
//
// The halves are closed by construction: every vertex is put on one side of the plane or on it
// once (within a tolerance scaled to the piece), vertices on the plane are moved onto it and go to
// both halves, the crossing of an edge with the plane is computed once, from the positions of its
// two ends, and both halves use that very point. The cap outline of each half is the set of its
// surface edges on the plane that no other triangle of the half closes, so the caps meet the
// surface at exactly the same positions.

#include <cfloat>
#include <vector>

#include "fracture/FragmentData.h"
#include "fracture/SlicedMeshSubmesh.h"
#include "platform/math/Math.h"

namespace fracture {

/// What happened in one cut, for callers that report it.
struct SliceReport {
  /// The cap outline crossed itself or could not be forced into the triangulation (overlapping
  /// shells, self-intersecting surfaces), so the caps were filled by the even-odd rule.
  bool evenOddCap = false;
  /// The two halves' outlines were not mirror images (an open or non-manifold surface), so each
  /// half's cap was triangulated on its own.
  bool separateCaps = false;
};

/// The box of a piece's vertex positions, for a caller that has it at hand (comparisons that NaN
/// fails leave NaN coordinates out; an empty box has min FLT_MAX and max -FLT_MAX).
struct PieceBox {
  platform::Vector3 min{FLT_MAX};
  platform::Vector3 max{-FLT_MAX};
  /// Extends the box by the positions of `vertices`.
  void Extend(const std::vector<MeshVertex>& vertices);
};

class MeshSlicer {
 public:
  /// Cuts `meshData` (only read) by the plane through `sliceOrigin` with normal `sliceNormal` (any
  /// length; a zero or non-finite normal puts everything on top). `topSlice` gets what lies on the
  /// side the normal points to, `bottomSlice` the rest; what lies on the plane (within 1e-6 of the
  /// piece's size) is moved onto it and borders both. Both get the cap, with unit normals pointing
  /// out of their half and texture coordinates offset + scale x (object-space offset from the
  /// corner of the outline's rectangle). Triangles whose corners coincide are dropped. A cap whose
  /// outline crosses itself is filled by the even-odd rule, with one warning for the cut.
  static void Slice(const FragmentData& meshData, const platform::Vector3& sliceNormal,
                    const platform::Vector3& sliceOrigin, const platform::Vector2& textureScale,
                    const platform::Vector2& textureOffset, FragmentData& topSlice,
                    FragmentData& bottomSlice, SliceReport* report = nullptr);
  /// The same, with `box` the box of meshData's Vertices and CutVertices.
  static void Slice(const FragmentData& meshData, const platform::Vector3& sliceNormal,
                    const platform::Vector3& sliceOrigin, const platform::Vector2& textureScale,
                    const platform::Vector2& textureOffset, FragmentData& topSlice,
                    FragmentData& bottomSlice, SliceReport* report, const PieceBox& box);

  /// Triangulates the top half's cap and adds it to both halves: as is to the top, with the
  /// winding reversed to the bottom. `topSlice.CutVertices` holds the distinct outline points and
  /// `topSlice.Constraints` the outline (indices into CutVertices), running so that the cap lies
  /// to its right seen against `sliceNormal`, which points out of the top half. The bottom half's
  /// CutVertices get the same points with the opposite normal, and its Constraints the reversed
  /// outline. Returns false when the outline had to be filled by the even-odd rule.
  static bool FillCutFaces(FragmentData& topSlice, FragmentData& bottomSlice,
                           const platform::Vector3& sliceNormal,
                           const platform::Vector2& textureScale,
                           const platform::Vector2& textureOffset);
};

}  // namespace fracture
