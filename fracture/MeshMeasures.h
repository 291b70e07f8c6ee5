#pragma once
// Measures of a triangle mesh that tell whether a cut kept it whole: whether its surface is closed
// and the volume it encloses. The command-line tool reports them per fragment and the property
// tests check them after every cut.
//
// Both work on the whole index list of every triangle submesh (platform::Mesh::GetTriangles()).
// Indices outside the positions, or a count that is not a multiple of three, throw
// std::out_of_range / std::invalid_argument.

#include <span>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace fracture::MeshMeasures {

/// Positions closer than this are one point for the closedness test. It matches the cut-face weld
/// tolerance, so the copies of a point along hard edges, texture seams and cut outlines join.
inline constexpr float kMergeDistance = 1e-5f;

struct EdgeReport {
  int edgeCount = 0;           ///< distinct edges of non-degenerate triangles
  int openEdgeCount = 0;       ///< edges used by exactly one triangle
  int overSharedEdgeCount = 0; ///< edges used by three or more triangles
  int degenerateTriangleCount = 0;  ///< triangles with two corners at one merged point, skipped
  bool closed() const { return openEdgeCount == 0 && overSharedEdgeCount == 0; }
};

/// Counts how the edges are shared between triangles whose corners are the same point when their
/// positions are exactly equal (-0 and +0 alike). A triangle two of whose corners are one point
/// is degenerate and left out. Non-finite positions are never the same point as anything. A
/// hashed pass, linear in the counts.
EdgeReport AnalyseEdges(std::span<const platform::Vector3> positions, std::span<const int> indices);
EdgeReport AnalyseEdges(const platform::Mesh& mesh);
/// The same with positions within kMergeDistance taken as one point (a spatial hash): the
/// looser test that forgives copies of a point that rounding moved apart.
EdgeReport AnalyseEdgesWithin(std::span<const platform::Vector3> positions,
                              std::span<const int> indices);

/// True when every edge of a non-degenerate triangle is shared by exactly two triangles, with
/// exact positions. A mesh without triangles counts as closed (it has no open edge).
bool IsClosed(std::span<const platform::Vector3> positions, std::span<const int> indices);
bool IsClosed(const platform::Mesh& mesh);

/// Signed volume by the divergence theorem, summed in double precision: positive for a closed
/// surface whose triangles face outward (a triangle (a, b, c) faces where cross(b - a, c - a)
/// points), negative when they all face inward. Meaningless for an open surface.
double SignedVolume(std::span<const platform::Vector3> positions, std::span<const int> indices);
double SignedVolume(const platform::Mesh& mesh);

}  // namespace fracture::MeshMeasures
