#pragma once
// The triangles of a triangulation that an outline winds around, each facing the way the outline
// runs around it: a cap for outlines whose loops do not all run the way a cap expects (slivers of
// a piece that float rounding turned inside out run the other way), which the constrained
// triangulation's fill would take for holes and fill around.

#include <span>
#include <vector>

#include "fracture/EdgeConstraint.h"
#include "platform/math/Math.h"

namespace fracture::internal {

/// `triangles`: three point indices each, clockwise, covering the hull of the points (edges
/// shared by two triangles run opposite ways); `outline`: directed edges, every one an edge of the
/// triangulation, with the cap to the right of each. Returns the triangles whose winding number
/// (crossing an outline edge from its left to its right adds one) is 1, as they are, and those
/// whose winding number is -1, reversed; the rest (outside, holes, overlaps) are left out. The
/// boundary of the result is then the outline wherever no point is wound around twice.
/// O(t log t) for t triangles and outline edges.
std::vector<int> WindingFill(std::span<const int> triangles, std::span<const EdgeConstraint> outline);

/// WindingFill for an outline some of whose edges are not edges of the triangulation (they cross
/// other outline edges, where float rounding made the outline of a closed surface cross itself):
/// each such edge a -> b is replaced by the shortest path from a to b along triangulation edges
/// (`points`: the triangulation's coordinates), and the fan from a over that path is added, so
/// the border of the result is exactly the outline, however thin the fans are. Returns false,
/// with `result` empty, when a triangle is wound around more than once either way (overlapping
/// loops, for which the even-odd fill is kept) or an edge's ends are not joined by triangulation
/// edges. O(t log t) for t triangles, plus a search around each missing edge (only caps whose
/// outline could not be forced in get here).
bool WindingFillAcrossMissingEdges(std::span<const int> triangles, std::span<const platform::Vector2> points,
                                   std::span<const EdgeConstraint> outline, std::vector<int>& result);

}  // namespace fracture::internal
