#pragma once
// Outline edges split at the outline points lying on them: far from the origin rounding can put
// runs of a cap's outline on one float line, running back and forth over the same stretch.

#include <vector>

#include "fracture/EdgeConstraint.h"
#include "fracture/MeshVertex.h"

namespace fracture::internal {

// The edges with opposite pairs cancelled (a -> b beside b -> a encloses nothing), by their
// smaller and larger end; what is left of each pair of ends keeps the first's place. n log n.
std::vector<EdgeConstraint> CancelOppositeEdges(const std::vector<EdgeConstraint>& edges);

// An outline edge a -> b with points of the outline exactly on it, strictly between its ends (far
// from the origin rounding puts points of two runs of the outline on one float line, and runs
// back and forth along it overlap, which no triangulation can have for constraints): the edge is
// split at those points, a -> p1 -> .. -> b, and the flat fan from a over them, whose border is
// a -> b less the split edges, keeps the cap's border the outline itself. Opposite split edges
// cancel; `fans` are the fans' triangles, three outline point indices each.
struct SplitOutline {
  std::vector<EdgeConstraint> outline;
  std::vector<int> fans;
};

// Split outline (see SplitOutline); empty when no point lies on an edge or the search would take
// more than 16 (n + c) log2 (n + c) tests for n points and c edges (the points are sorted along
// the coordinate the edges spread most in, and each edge tests those within its range).
SplitOutline SplitAtPointsOnEdges(const std::vector<MeshVertex>& points,
                                  const std::vector<EdgeConstraint>& constraints);

}  // namespace fracture::internal
