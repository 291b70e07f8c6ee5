#include "fracture/ConstrainedTriangulator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "fracture/LargeInputOrder.h"
#include "fracture/MathUtils.h"
#include "platform/core/Log.h"

namespace fracture {

EdgeConstraint ConstrainedTriangulator::EdgeQueue::Dequeue() {
  const EdgeConstraint edge = items_[head_++];
  // Re-queued edges append at the back; reclaim the consumed front now and then so a long swap
  // sequence does not grow the buffer without bound.
  if (head_ == items_.size()) {
    Clear();
  } else if (head_ >= 64 && head_ * 2 >= items_.size()) {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  return edge;
}

std::string ConstrainedTriangulator::Quad::ToString() const {
  return "T" + std::to_string(t1) + "/T" + std::to_string(t2) + " (V" + std::to_string(q1) + ",V" +
         std::to_string(q2) + ",V" + std::to_string(q3) + ",V" + std::to_string(q4) + ")";
}

ConstrainedTriangulator::ConstrainedTriangulator(std::span<const MeshVertex> inputPoints,
                                                 std::vector<EdgeConstraint>& constraintList,
                                                 const platform::Vector3& planeNormal)
    : Triangulator(inputPoints, planeNormal), constraints(&constraintList) {}

std::vector<int> ConstrainedTriangulator::Triangulate() {
  // Counted in the projection frame before the normalisation, which turns every point's
  // coordinates infinite when one is.
  int notFinite = 0;
  for (int i = 0; i < N && logWarnings; ++i) {
    notFinite += !(std::isfinite(points[i].coords.x) && std::isfinite(points[i].coords.y));
  }
  std::vector<int> triangles = TriangulateAndFill();
  constraintsInTriangulation_ = constraintsPresent_;
  // An empty result, or one that lacks a constraint (an outline wound the wrong way, a point
  // the projection or the insertion lost), is no success, whatever the insertion reported.
  if (constraintsPresent_ && !KeptTrianglesHoldEveryConstraint(triangles)) {
    constraintsPresent_ = false;
  }
  if (notFinite > 0) {
    platform::Log::Warning("Points left out for coordinates that are not finite: " +
                           std::to_string(notFinite) + ".");
  }
  return triangles;
}

bool ConstrainedTriangulator::AllPointsOnOneLine() const {
  const auto finite = [](const platform::Vector2& c) {
    return std::isfinite(c.x) && std::isfinite(c.y);
  };
  int a = 0;
  while (a < N && !finite(points[a].coords)) ++a;
  int b = a + 1;
  while (b < N && (!finite(points[b].coords) || points[b].coords == points[a].coords)) ++b;
  if (b >= N) return true;
  const platform::Vector2 axis = points[b].coords - points[a].coords;
  for (int i = b + 1; i < N; ++i) {
    const platform::Vector2 d = points[i].coords - points[a].coords;
    if (finite(d) && axis.x * d.y - axis.y * d.x != 0.0f) return false;
  }
  return true;
}

bool ConstrainedTriangulator::KeptTrianglesHoldEveryConstraint(const std::vector<int>& triangles) {
  if (triangles.empty()) {
    return false;
  }
  if (!constraintIndexBuilt_) {
    BuildConstraintIndex();
    constraintIndexBuilt_ = true;
  }
  // A kept triangle runs along a constraint in the constraint's direction (the kept side is to
  // its right), so each directed slot is looked for in the kept triangles' own directions.
  std::vector<char> found(constraintEnd_.size(), 0);
  const auto mark = [&](int from, int to) {
    if (from < 0 || from >= N) return;
    for (int i = constraintStart_[from]; i < constraintStart_[from + 1]; ++i) {
      if (constraintEnd_[i] == to) found[i] = 1;
    }
  };
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    mark(triangles[t], triangles[t + 1]);
    mark(triangles[t + 1], triangles[t + 2]);
    mark(triangles[t + 2], triangles[t]);
  }
  for (int v = 0; v < N; ++v) {
    for (int i = constraintStart_[v]; i < constraintStart_[v + 1]; ++i) {
      if (constraintEnd_[i] != v && !found[i]) return false;
    }
  }
  return true;
}

std::vector<int> ConstrainedTriangulator::TriangulateAndFill() {
  if (N < 3) {
    constraintsPresent_ = constraints->empty();
    return {};
  }
  AddSuperTriangle();
  NormalizeCoordinates();
  // Points on one line enclose nothing; forcing constraints in among them would only keep
  // triangles of zero area.
  if (HasDegenerateScale() || AllPointsOnOneLine()) {
    constraintsPresent_ = constraints->empty();
    return {};
  }
  if (N > kLargeTriangulationInput && !constraints->empty() &&
      std::none_of(constraints->begin(), constraints->end(), [](const EdgeConstraint& edge) {
        return edge.t1 != OUT_OF_BOUNDS || edge.t2 != OUT_OF_BOUNDS;
      })) {
    if (TriangulateAlongConstraints()) {
      alongConstraints_ = true;
      constraintsPresent_ = true;
      KeepTrianglesInsideMarkedConstraints();
      return CollectKeptTriangles();
    }
    ResetTable();
  }
  ComputeTriangulation();
  bool superTriangleDropped = false;
  if (!constraints->empty()) {
    ApplyConstraints();
    if (markedConstraints_ && !budgetExhausted_) {
      // Every constraint is marked in its row (the large-input insertion). Swaps may have taken
      // out an earlier constraint that a later one crosses; then not all are present, and the
      // marks no longer name every constraint edge.
      if (swappedConstraints_) {
        CheckConstraintsPresent();
      } else {
        constraintsPresent_ = true;
      }
      if (constraintsPresent_) {
        KeepTrianglesInsideMarkedConstraints();
        superTriangleDropped = true;
      } else {
        DiscardTrianglesViolatingConstraints();
      }
    } else {
      CheckConstraintsPresent();
      DiscardTrianglesViolatingConstraints();
    }
    if (failedWalks_ > 0 && logWarnings) {
      platform::Log::Warning("Failed to find final triangle, exiting early.");
    }
  }
  if (!superTriangleDropped) DiscardTrianglesWithSuperTriangleVertices();
  return CollectKeptTriangles();
}

std::vector<int> ConstrainedTriangulator::TrianglesInsideSuperTriangle() const {
  std::vector<int> result;
  result.reserve(static_cast<std::size_t>(UsedRowCount()) * 3);
  for (int r = 0; r < UsedRowCount(); ++r) {
    const int* row = Row(r);
    if (row[V1] < N && row[V2] < N && row[V3] < N) {
      result.insert(result.end(), {row[V1], row[V2], row[V3]});
    }
  }
  return result;
}

void ConstrainedTriangulator::CheckConstraintsPresent() {
  // Every directed constraint slot whose pair is an edge of some row gets marked; one pass over
  // the rows and the few constraints per point, so linear in the table.
  BuildConstraintIndex();
  constraintIndexBuilt_ = true;
  std::vector<char> found(constraintEnd_.size(), 0);
  const auto mark = [&](int from, int to) {
    if (from >= N) return;
    for (int i = constraintStart_[from]; i < constraintStart_[from + 1]; ++i) {
      if (constraintEnd_[i] == to) found[i] = 1;
    }
  };
  // An edge between two input points borders two rows, which run along it in opposite
  // directions, so marking each row's edges in its own direction finds both directions.
  for (int r = 0; r < UsedRowCount(); ++r) {
    const int* row = Row(r);
    mark(row[V1], row[V2]);
    mark(row[V2], row[V3]);
    mark(row[V3], row[V1]);
  }
  constraintsPresent_ = !budgetExhausted_;
  for (int v = 0; v < N && constraintsPresent_; ++v) {
    for (int i = constraintStart_[v]; i < constraintStart_[v + 1]; ++i) {
      if (constraintEnd_[i] != v && !found[i]) {
        constraintsPresent_ = false;
        break;
      }
    }
  }
}

bool ConstrainedTriangulator::SpendWork(long long units) {
  workLeft_ -= units;
  if (workLeft_ < 0) budgetExhausted_ = true;
  return !budgetExhausted_;
}

bool ConstrainedTriangulator::IsUsableConstraint(const EdgeConstraint& constraint) const {
  return constraint.v1 >= 0 && constraint.v1 < N && constraint.v2 >= 0 && constraint.v2 < N;
}

void ConstrainedTriangulator::ClearVisited() {
  if (++visitMark_ == 0) {
    std::fill(visited.begin(), visited.end(), 0u);
    visitMark_ = 1;
  }
}

// The budget of all the walks, swaps and restoring passes of every constraint together:
// kWorkPerItem x (points + constraints) x log2(points + constraints). Ordinary outlines use a
// small part of it; crossing outlines (overlapping shells) would otherwise swap the same edges
// back and forth for as long as the quadratic per-constraint limits allow. Once it is spent the
// remaining constraints are left out and ConstraintsPresent() answers false.
void ConstrainedTriangulator::StartConstraintWork(bool markConstraints) {
  newEdges_.reserve(64);
  const long long items = static_cast<long long>(N) + static_cast<long long>(constraints->size());
  workLeft_ = kWorkPerItem * items * std::bit_width(static_cast<unsigned long long>(items)) + 4096;
  budgetExhausted_ = false;
  failedWalks_ = 0;
  markedConstraints_ = markConstraints;
  swappedConstraints_ = false;
}

void ConstrainedTriangulator::ApplyConstraints() {
  visited.assign(static_cast<std::size_t>(triangleCount), 0u);
  visitMark_ = 0;
  trackedCallerEdges_.clear();
  for (int i = 0; i < static_cast<int>(constraints->size()); ++i) {
    const EdgeConstraint& edge = (*constraints)[i];
    if (edge.t1 != OUT_OF_BOUNDS || edge.t2 != OUT_OF_BOUNDS) {
      trackedCallerEdges_.push_back(i);
    }
  }
  // Large outlines fill the region each constraint crosses in one go; the edge swapping below
  // does quadratic bookkeeping on long crossings. Records with triangle fields need the swaps.
  const bool large = N > kLargeTriangulationInput && trackedCallerEdges_.empty();
  // -1 marks a point that is in no triangle (left out by the insertion); its constraints are
  // skipped instead of starting from an unrelated row.
  vertexTriangles.assign(static_cast<std::size_t>(N) + 3, OUT_OF_BOUNDS);
  for (int i = 0; i < UsedRowCount(); ++i) {
    const int* row = Row(i);
    vertexTriangles[row[V1]] = i;
    vertexTriangles[row[V2]] = i;
    vertexTriangles[row[V3]] = i;
  }
  StartConstraintWork(large);
  for (std::size_t i = 0; i < constraints->size() && !budgetExhausted_; ++i) {
    const EdgeConstraint constraint = (*constraints)[i];
    if (constraint.v1 == constraint.v2 || !IsUsableConstraint(constraint)) {
      continue;
    }
    if (large && InsertConstraintByCavity(constraint)) {
      continue;
    }
    FindIntersectingEdges(constraint, vertexTriangles, intersectingEdges_);
    if (markedConstraints_) {
      // The swaps below only rewrite rows of the crossed edges' quads, all among the rows on
      // either side of a crossed edge; their marks are set again afterwards.
      cavityRows_.clear();
      for (const EdgeConstraint& edge : intersectingEdges_.Items()) {
        cavityRows_.insert(cavityRows_.end(), {edge.t1, edge.t2});
      }
    }
    RemoveIntersectingEdges(constraint, intersectingEdges_);
    if (markedConstraints_) RemarkAfterSwaps(constraint);
    swappedConstraints_ = true;
  }
}

void ConstrainedTriangulator::RemarkAfterSwaps(const EdgeConstraint& constraint) {
  if (!constraintIndexBuilt_) {
    BuildConstraintIndex();
    constraintIndexBuilt_ = true;
  }
  for (const int t : cavityRows_) {
    if (t < 0 || t >= UsedRowCount()) continue;
    int* row = Row(t);
    row[kConstraintMarks] = IsConstraintEdge(row[V1], row[V2]) | IsConstraintEdge(row[V2], row[V3]) << 1 |
                            IsConstraintEdge(row[V3], row[V1]) << 2;
  }
  // A constraint the swaps could not bring in may appear later by chance, unmarked; the marks
  // then no longer name every constraint edge.
  int t = vertexTriangles[constraint.v1];
  for (int steps = 0; t != OUT_OF_BOUNDS && steps <= UsedRowCount(); ++steps) {
    const int* row = Row(t);
    const int i = row[V1] == constraint.v1 ? 0 : row[V2] == constraint.v1 ? 1 : row[V3] == constraint.v1 ? 2 : -1;
    if (i < 0) break;
    if (row[kNextCorner[i]] == constraint.v2) return;
    t = row[E12 + i];
    if (t == vertexTriangles[constraint.v1]) break;
  }
  markedConstraints_ = false;
}

bool ConstrainedTriangulator::FindStartingEdge(const std::vector<int>& pointTriangles,
                                               const EdgeConstraint& constraint,
                                               EdgeConstraint& startingEdge) {
  startingEdge = EdgeConstraint(-1, -1);
  int t = pointTriangles[constraint.v1];
  ClearVisited();
  // Every step marks a new row, so the fan search ends after at most one visit per row.
  while (t != OUT_OF_BOUNDS && SpendWork(1)) {
    MarkVisited(t);
    const int* row = Row(t);
    // Every row of the fan holds v1 (vertexTriangles and the steps below keep it so). Its two
    // edges at v1 share an end with the constraint and never cross it, so only the edge opposite
    // v1 needs the segment test, and the triangle holds the constraint when that edge ends at v2.
    const int at = row[V1] == constraint.v1 ? V1 : row[V2] == constraint.v1 ? V2 : V3;
    if (row[at] == constraint.v1) {
      const int from = row[(at + 1) % 3];
      const int to = row[(at + 2) % 3];
      if (from == constraint.v2 || to == constraint.v2) {
        return false;
      }
      if (MathUtils::LinesIntersect(Coords(constraint.v1), Coords(constraint.v2), Coords(from),
                                    Coords(to))) {
        const int k = E12 + (at + 1) % 3;
        startingEdge = EdgeConstraint(from, to, t, row[k], k);
        return true;
      }
    } else {
      if (TriangleContainsConstraint(t, constraint)) {
        return false;
      }
      int k = -1;
      if (EdgeConstraintIntersectsTriangle(t, constraint, k)) {
        startingEdge = EdgeConstraint(row[edgeVertex1[k]], row[edgeVertex2[k]], t, row[k], k);
        return true;
      }
    }
    int next = OUT_OF_BOUNDS;
    for (int column = E12; column <= E31; ++column) {
      const int neighbour = row[column];
      if (neighbour != OUT_OF_BOUNDS && !IsVisited(neighbour) &&
          TriangleContainsVertex(neighbour, constraint.v1)) {
        next = neighbour;
        break;
      }
    }
    t = next;
  }
  return false;
}

bool ConstrainedTriangulator::CrossesConstraint(const EdgeConstraint& constraint, int from,
                                                int to) const {
  return Crosses(&Coords(0), constraint, from, to);
}

bool ConstrainedTriangulator::EdgeConstraintIntersectsTriangle(int t,
                                                               const EdgeConstraint& constraint,
                                                               int& intersectingEdgeIndex) const {
  const int* row = Row(t);
  for (int column = E12; column <= E31; ++column) {
    if (CrossesConstraint(constraint, row[edgeVertex1[column]], row[edgeVertex2[column]])) {
      intersectingEdgeIndex = column;
      return true;
    }
  }
  intersectingEdgeIndex = -1;
  return false;
}

void ConstrainedTriangulator::FindIntersectingEdges(const EdgeConstraint& constraint,
                                                    const std::vector<int>& pointTriangles,
                                                    EdgeQueue& intersectingEdges) {
  intersectingEdges.Clear();
  EdgeConstraint current(-1, -1);
  if (!FindStartingEdge(pointTriangles, constraint, current)) {
    return;
  }
  intersectingEdges.Enqueue(current);
  // A straight segment crosses each triangle at most once; more steps than rows means the walk
  // is circling on nearly collinear points.
  for (int step = 0; step < UsedRowCount() && SpendWork(1); ++step) {
    const int previous = current.t1;
    const int next = Row(previous)[current.t1Edge];
    if (next == OUT_OF_BOUNDS) {
      break;
    }
    if (TriangleContainsVertex(next, constraint.v2)) {
      return;
    }
    const int* row = Row(next);
    bool crossed = false;
    for (int column = E12; column <= E31 && !crossed; ++column) {
      if (row[column] == previous) {
        continue;
      }
      const int from = row[edgeVertex1[column]];
      const int to = row[edgeVertex2[column]];
      if (CrossesConstraint(constraint, from, to)) {
        current = EdgeConstraint(from, to, next, row[column], column);
        intersectingEdges.Enqueue(current);
        crossed = true;
      }
    }
    if (!crossed) {
      break;
    }
  }
  // Reported once per triangulation (Triangulate), not once per constraint.
  ++failedWalks_;
}

bool ConstrainedTriangulator::Crosses(const platform::Vector2* coords,
                                      const EdgeConstraint& constraint, int from, int to) {
  // An edge that shares a point with the constraint never crosses it (the shared-end test of
  // LinesIntersect answers false for a point against itself, NaN included); the index test saves
  // the coordinate arithmetic for the two edges of every fan triangle that touch the constraint.
  if (from == constraint.v1 || from == constraint.v2 || to == constraint.v1 ||
      to == constraint.v2) {
    return false;
  }
  return MathUtils::LinesIntersect(coords[constraint.v1], coords[constraint.v2], coords[from],
                                   coords[to]);
}

// Flattened: the quad lookups and edge updates it calls run thousands of times on a few
// entries each, where the calls themselves cost as much as the work.
[[gnu::flatten]] void ConstrainedTriangulator::RemoveIntersectingEdges(const EdgeConstraint& constraint,
                                                      EdgeQueue& intersectingEdges) {
  newEdges_.clear();
  // The queue never grows (each step takes one edge and puts back at most one), so a ring of
  // the starting length holds it; its storage is kept from one constraint to the next.
  const std::span<const EdgeConstraint> found = intersectingEdges.Items();
  const int capacity = static_cast<int>(found.size());
  ring_.assign(found.begin(), found.end());
  intersectingEdges.Clear();
  EdgeConstraint* const ring = ring_.data();
  int head = 0;
  int size = capacity;
  const auto push = [&](const EdgeConstraint& edge) {
    const int tail = head + size;
    ring[tail >= capacity ? tail - capacity : tail] = edge;
    ++size;
  };
  // Everything the loop reads, in locals: the table, the records and the point-to-triangle
  // table are all ints, so a store to one could otherwise stand for a store to any int member
  // and force the compiler to reload them.
  int* __restrict const table = Table();
  const platform::Vector2* __restrict const coords = &Coords(0);
  int* __restrict const pointTriangles = vertexTriangles.data();
  const int usedRows = UsedRowCount();
  const bool callerRecords = !trackedCallerEdges_.empty();
  const int v1 = constraint.v1;
  const int v2 = constraint.v2;
  const platform::Vector2 from = coords[v1];
  const platform::Vector2 to = coords[v2];
  EdgeConstraint* newData = newEdges_.data();
  std::size_t newCount = 0;
  // One step on a dequeued edge: drop it when it has no quad, put it back when the quad is not
  // convex, else swap the diagonal.
  const auto step = [&](const EdgeConstraint& edge) {
    QuadCorners corners;
    if (!FindCorners(table, usedRows, edge.t1, edge.t1Edge, corners)) {
      return false;
    }
    const int q1 = corners.q1, q2 = corners.q2, q3 = corners.q3, q4 = corners.q4;
    if (!MathUtils::IsQuadConvex(coords[q4], coords[q3], coords[q1], coords[q2])) {
      push(edge);
      return false;
    }
    // The bookkeeping below touches every queued and every new edge.
    SpendWork(1 + size + static_cast<long long>(newCount));
    const Quad quad = SwapCorners(table, pointTriangles, corners);
    const int t1 = quad.t1, t2 = quad.t2;
    // The queued records: from head to the end of the ring, then from its start.
    const int firstRun = std::min(size, capacity - head);
    ApplySwapToRecords(ring + head, static_cast<std::size_t>(firstRun), quad);
    ApplySwapToRecords(ring, static_cast<std::size_t>(size - firstRun), quad);
    ApplySwapToRecords(newData, newCount, quad);
    if (callerRecords) {
      UpdateCallerEdgesAfterSwap(quad);
    }
    const EdgeConstraint diagonal(q3, q4, t1, t2, E31);
    // CrossesConstraint(constraint, q3, q4).
    if (q3 != v1 && q3 != v2 && q4 != v1 && q4 != v2 &&
        MathUtils::LinesIntersect(from, to, coords[q3], coords[q4])) {
      push(diagonal);
    } else {
      newEdges_.push_back(diagonal);
      newData = newEdges_.data();
      ++newCount;
    }
    return true;
  };
  // `counter` counts the steps since the last swap; once more steps than queued edges pass
  // without one, every queued quad is non-convex and nothing can move any more. (Counting only
  // the steps since an edge last left the queue would also give up while swaps are still making
  // progress, leaving the constraint out and letting the fill leak out of valid outlines.) The
  // queue never grows; swap cycles that rounding could cause on degenerate input, and the
  // endless trading of crossing constraints, end with the triangulation's shared work budget.
  // The per-constraint limit of earlier versions is kept (it decides where degenerate input
  // stops, and so its result); the shared budget bounds the sum over all constraints.
  const long long queued = capacity;
  long long budget = 8 * queued * queued + 64;
  int counter = 0;
  while (size > 0 && --budget >= 0 && SpendWork(1)) {
    const EdgeConstraint edge = ring[head];
    head = head + 1 == capacity ? 0 : head + 1;
    --size;
    if (step(edge)) {
      counter = 0;
    }
    if (size == 0) {
      break;
    }
    if (++counter > size) {
      break;
    }
  }
  if (!newEdges_.empty()) {
    RestoreConstrainedDelauneyTriangulation(constraint, newEdges_);
  }
}

// Flattened: the quad lookups and edge updates it calls run thousands of times on a few
// entries each, where the calls themselves cost as much as the work.
[[gnu::flatten]] void ConstrainedTriangulator::RestoreConstrainedDelauneyTriangulation(
    const EdgeConstraint& constraint, std::vector<EdgeConstraint>& newEdges) {
  // The tables in locals, as in RemoveIntersectingEdges.
  int* __restrict const table = Table();
  const platform::Vector2* __restrict const coords = &Coords(0);
  int* __restrict const pointTriangles = vertexTriangles.data();
  const int usedRows = UsedRowCount();
  const bool callerRecords = !trackedCallerEdges_.empty();
  EdgeConstraint* __restrict const edges = newEdges.data();
  const std::size_t count = newEdges.size();
  // Swaps the edge's diagonal when its quad fails the Delaunay test.
  const auto step = [&](EdgeConstraint& edge) {
    QuadCorners corners;
    if (!FindCorners(table, usedRows, edge.t1, edge.t1Edge, corners) ||
        !SwapTest(coords[corners.q1], coords[corners.q2], coords[corners.q3], coords[corners.q4])) {
      return false;
    }
    const Quad quad = SwapCorners(table, pointTriangles, corners);
    ApplySwapToRecords(edges, count, quad);
    if (callerRecords) {
      UpdateCallerEdgesAfterSwap(quad);
    }
    edge = EdgeConstraint(quad.q3, quad.q4, quad.t1, quad.t2, E31);
    return true;
  };
  // Rounding on nearly co-circular points could swap a pair back and forth for ever; every edge
  // test is paid from the shared work budget, which ends such cycles.
  const int maxPasses = 4 * static_cast<int>(count) + 64;
  bool swapped = true;
  for (int pass = 0; swapped && pass < maxPasses && SpendWork(static_cast<long long>(count)); ++pass) {
    swapped = false;
    for (std::size_t i = 0; i < count; ++i) {
      if (!edges[i].Equals(constraint) && step(edges[i])) {
        swapped = true;
      }
    }
  }
}

bool ConstrainedTriangulator::TriangleContainsConstraint(int t,
                                                         const EdgeConstraint& constraint) const {
  return TriangleContainsVertex(t, constraint.v1) && TriangleContainsVertex(t, constraint.v2);
}

bool ConstrainedTriangulator::FindQuadFromSharedEdge(int t1, int t1SharedEdge, Quad& quad) const {
  return QuadAt(Table(), UsedRowCount(), t1, t1SharedEdge, quad);
}

bool ConstrainedTriangulator::QuadAt(const int* table, int usedRows, int t1, int t1SharedEdge,
                                     Quad& quad) {
  QuadCorners corners;
  if (!FindCorners(table, usedRows, t1, t1SharedEdge, corners)) {
    quad = Quad{};
    return false;
  }
  quad = WholeQuad(corners);
  return true;
}

bool ConstrainedTriangulator::FindCorners(const int* table, int usedRows, int t1,
                                          int t1SharedEdge, QuadCorners& corners) {
  if (t1 < 0 || t1 >= usedRows || t1SharedEdge < E12 || t1SharedEdge > E31) {
    return false;
  }
  const int* row1 = table + static_cast<std::ptrdiff_t>(t1) * kRowStride;
  const int t2 = row1[t1SharedEdge];
  if (t2 == OUT_OF_BOUNDS) {
    return false;
  }
  const int* row2 = table + static_cast<std::ptrdiff_t>(t2) * kRowStride;
  // The column of t2 that faces t1 (the first one, as FindSharedEdge picks it).
  const int k2 = row2[E12] == t1 ? 0 : row2[E23] == t1 ? 1 : row2[E31] == t1 ? 2 : -1;
  if (k2 < 0) {
    return false;
  }
  const int k1 = t1SharedEdge - E12;
  corners = QuadCorners{row1, row2, t1, t2, k1, k2, row2[kNextCorner[k2]], row2[k2],
                        row2[kPreviousCorner[k2]], row1[kPreviousCorner[k1]]};
  return true;
}

ConstrainedTriangulator::Quad ConstrainedTriangulator::WholeQuad(const QuadCorners& c) {
  return Quad{c.q1, c.q2, c.q3, c.q4, c.t1, c.t2,
              c.row1[E12 + kPreviousCorner[c.k1]], c.row1[E12 + kNextCorner[c.k1]],
              c.row2[E12 + kNextCorner[c.k2]],     c.row2[E12 + kPreviousCorner[c.k2]]};
}

ConstrainedTriangulator::Quad ConstrainedTriangulator::SwapCorners(int* table,
                                                                  int* pointTriangles,
                                                                  const QuadCorners& corners) {
  const Quad quad = WholeQuad(corners);
  SwapRows(table, pointTriangles, quad);
  return quad;
}

// Flattened: the quad lookups and edge updates it calls run thousands of times on a few
// entries each, where the calls themselves cost as much as the work.
[[gnu::flatten]] void ConstrainedTriangulator::SwapQuadDiagonal(const Quad& quad, EdgeQueue* edges1,
                                               std::vector<EdgeConstraint>* edges2,
                                               std::vector<EdgeConstraint>* edges3) {
  SwapRows(Table(), vertexTriangles.data(), quad);
  const auto update = [&](std::vector<EdgeConstraint>* edges) {
    if (edges == constraints) {
      UpdateCallerEdgesAfterSwap(quad);
    } else if (edges != nullptr) {
      ApplySwapToRecords(edges->data(), edges->size(), quad);
    }
  };
  if (edges1 != nullptr) {
    const std::span<EdgeConstraint> items = edges1->Items();
    ApplySwapToRecords(items.data(), items.size(), quad);
  }
  update(edges2);
  update(edges3);
}

void ConstrainedTriangulator::SwapRows(int* table, int* pointTriangles, const Quad& quad) {
  int* row1 = table + static_cast<std::ptrdiff_t>(quad.t1) * kRowStride;
  row1[V1] = quad.q4, row1[V2] = quad.q1, row1[V3] = quad.q3;
  row1[E12] = quad.t1L, row1[E23] = quad.t2L, row1[E31] = quad.t2;
  int* row2 = table + static_cast<std::ptrdiff_t>(quad.t2) * kRowStride;
  row2[V1] = quad.q4, row2[V2] = quad.q3, row2[V3] = quad.q2;
  row2[E12] = quad.t1, row2[E23] = quad.t2R, row2[E31] = quad.t1R;
  Relink(table, quad.t2L, quad.t2, quad.t1);
  Relink(table, quad.t1R, quad.t1, quad.t2);
  pointTriangles[quad.q1] = quad.t1;
  pointTriangles[quad.q2] = quad.t2;
}

void ConstrainedTriangulator::Relink(int* table, int t, int tOld, int tNew) {
  if (t == OUT_OF_BOUNDS) {
    return;
  }
  // UpdateAdjacency with selects instead of a branch per column: the first column naming tOld
  // gets tNew. (Nothing waits for these stores, while a mispredicted branch stalls the loop.)
  int* row = table + static_cast<std::ptrdiff_t>(t) * kRowStride;
  const bool at12 = row[E12] == tOld;
  const bool at23 = !at12 & (row[E23] == tOld);
  const bool at31 = !(at12 | at23) & (row[E31] == tOld);
  row[E12] = at12 ? tNew : row[E12];
  row[E23] = at23 ? tNew : row[E23];
  row[E31] = at31 ? tNew : row[E31];
}

void ConstrainedTriangulator::UpdateCallerEdgesAfterSwap(const Quad& quad) {
  // A record with t1 = t2 = -1 matches no rule (every rule names a real row on one side) and
  // never gains triangle fields, so walking only the records that had them gives the same result
  // as walking the whole list, without a pass over every constraint per swap.
  EdgeConstraint* records = constraints->data();
  for (const int i : trackedCallerEdges_) {
    ApplySwapToRecords(records + i, 1, quad);
  }
}

void ConstrainedTriangulator::UpdateEdgesAfterSwap(std::span<EdgeConstraint> edges, int t1, int t2,
                                                   int t1L, int t1R, int t2L, int t2R) {
  Quad quad;
  quad.t1 = t1, quad.t2 = t2, quad.t1L = t1L, quad.t1R = t1R, quad.t2L = t2L, quad.t2R = t2R;
  ApplySwapToRecords(edges.data(), edges.size(), quad);
}

void ConstrainedTriangulator::ApplySwapToRecords(EdgeConstraint* edges, std::size_t count,
                                                 const Quad& quad) {
  // The first matching rule applies (in this order; records naming neither t1 nor t2 match none).
  const int t1 = quad.t1, t2 = quad.t2, t1L = quad.t1L, t1R = quad.t1R, t2L = quad.t2L,
            t2R = quad.t2R;
  for (std::size_t i = 0; i < count; ++i) {
    EdgeConstraint& edge = edges[i];
    if (edge.t1 != t1 && edge.t1 != t2 && edge.t2 != t1 && edge.t2 != t2) {
      continue;
    }
    if (edge.t1 == t1 && edge.t2 == t1R) {
      edge.t1 = t2;
      edge.t1Edge = E31;
    } else if (edge.t1 == t1 && edge.t2 == t1L) {
      edge.t1Edge = E12;
    } else if (edge.t1 == t1R && edge.t2 == t1) {
      edge.t2 = t2;
    } else if (edge.t1 == t1L && edge.t2 == t1) {
      // unchanged
    } else if (edge.t1 == t2 && edge.t2 == t2R) {
      edge.t1Edge = E23;
    } else if (edge.t1 == t2 && edge.t2 == t2L) {
      edge.t1 = t1;
      edge.t1Edge = E23;
    } else if (edge.t1 == t2R && edge.t2 == t2) {
      // unchanged
    } else if (edge.t1 == t2L && edge.t2 == t2) {
      edge.t2 = t1;
    }
  }
}

void ConstrainedTriangulator::BuildConstraintIndex() {
  // Directed pairs grouped by start point (a counting sort): a lookup scans the few constraints
  // that start at one point instead of hashing.
  constraintStart_.assign(static_cast<std::size_t>(N) + 4, 0);
  for (const EdgeConstraint& edge : *constraints) {
    if (IsUsableConstraint(edge)) {
      ++constraintStart_[edge.v1 + 1];
    }
  }
  for (int i = 1; i < N + 4; ++i) {
    constraintStart_[i] += constraintStart_[i - 1];
  }
  constraintEnd_.assign(static_cast<std::size_t>(constraintStart_[N + 3]), 0);
  std::vector<int> fill(constraintStart_.begin(), constraintStart_.end() - 1);
  for (const EdgeConstraint& edge : *constraints) {
    if (IsUsableConstraint(edge)) {
      constraintEnd_[fill[edge.v1]++] = edge.v2;
    }
  }
}

bool ConstrainedTriangulator::IsConstraintEdge(int from, int to) const {
  if (from >= N) {
    return false;  // super-triangle corners start no constraint
  }
  const int end = constraintStart_[from + 1];
  for (int i = constraintStart_[from]; i < end; ++i) {
    if (constraintEnd_[i] == to) {
      return true;
    }
  }
  return false;
}

void ConstrainedTriangulator::DiscardTrianglesViolatingConstraints() {
  std::fill(skipTriangle.begin(), skipTriangle.end(), true);
  if (!constraintIndexBuilt_) BuildConstraintIndex();
  ClearVisited();
  fillStack_.clear();
  fillStack_.reserve(static_cast<std::size_t>(UsedRowCount()));
  // Pushes the neighbours across the row's edges that are not constraints in the row's direction.
  const auto pushOpenNeighbours = [this](int t) {
    const int* row = Row(t);
    for (int column = E12; column <= E31; ++column) {
      if (!IsConstraintEdge(row[edgeVertex1[column]], row[edgeVertex2[column]])) {
        fillStack_.push_back(row[column]);
      }
    }
  };
  // The kept set is everything reachable from a seed without crossing a constraint, so the order
  // in which rows are taken (a stack here) does not change the result.
  for (int i = 0; i < UsedRowCount(); ++i) {
    if (IsVisited(i)) {
      continue;
    }
    const int* row = Row(i);
    if (!IsConstraintEdge(row[V1], row[V2]) && !IsConstraintEdge(row[V2], row[V3]) &&
        !IsConstraintEdge(row[V3], row[V1])) {
      continue;
    }
    skipTriangle[i] = false;
    fillStack_.clear();
    pushOpenNeighbours(i);
    while (!fillStack_.empty()) {
      const int t = fillStack_.back();
      fillStack_.pop_back();
      if (t == OUT_OF_BOUNDS || IsVisited(t)) {
        continue;
      }
      skipTriangle[t] = false;
      MarkVisited(t);
      pushOpenNeighbours(t);
    }
  }
}

}  // namespace fracture
