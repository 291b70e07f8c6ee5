#pragma once
// Insertion order of the Delaunay triangulation for large inputs (more than
// kLargeTriangulationInput points). The bin order keeps consecutive points close, but on points
// along a curve (the outline of a large cap) it inserts them in the order they lie along it, and
// every new point then flips a long fan of thin triangles. This order is a biased randomised one:
// each point is drawn (by a generator with a fixed seed) into one of a series of rounds, the last
// with probability 1/2, the one before with 1/4 and so on, the first (about 64 points) taking the
// rest, and each round is sorted along a Hilbert curve, so that each point is inserted near the
// one before it while the points inserted so far stay a random sample. The expected work per
// point is then constant whatever the shape of the input. The same input always gives the same
// order.

#include <vector>

#include "fracture/TriangulationPoint.h"

namespace fracture {

/// Inputs with more points than this take the large-input paths of the triangulators; smaller
/// ones keep the bin order and the edge-swapping constraint insertion.
inline constexpr int kLargeTriangulationInput = 2048;

/// The first `count` entries of `points` (normalised coordinates, unit square) in the order
/// described above; the entries after them are copied unchanged to the same positions.
std::vector<TriangulationPoint> LargeInputOrder(const std::vector<TriangulationPoint>& points, int count);

}  // namespace fracture
