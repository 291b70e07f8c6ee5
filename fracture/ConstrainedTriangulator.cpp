#include "fracture/ConstrainedTriangulator.h"

#include <algorithm>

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
  if (N < 3) {
    return {};
  }
  AddSuperTriangle();
  NormalizeCoordinates();
  if (HasDegenerateScale()) {
    return {};
  }
  ComputeTriangulation();
  if (!constraints->empty()) {
    ApplyConstraints();
    DiscardTrianglesViolatingConstraints();
  }
  DiscardTrianglesWithSuperTriangleVertices();
  return CollectKeptTriangles();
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

void ConstrainedTriangulator::ApplyConstraints() {
  visited.assign(static_cast<std::size_t>(triangleCount), 0u);
  visitMark_ = 0;
  // -1 marks a point that is in no triangle (left out by the insertion); its constraints are
  // skipped instead of starting from an unrelated row.
  vertexTriangles.assign(static_cast<std::size_t>(N) + 3, OUT_OF_BOUNDS);
  for (int i = 0; i < UsedRowCount(); ++i) {
    const int* row = Row(i);
    vertexTriangles[row[V1]] = i;
    vertexTriangles[row[V2]] = i;
    vertexTriangles[row[V3]] = i;
  }
  trackedCallerEdges_.clear();
  for (int i = 0; i < static_cast<int>(constraints->size()); ++i) {
    const EdgeConstraint& edge = (*constraints)[i];
    if (edge.t1 != OUT_OF_BOUNDS || edge.t2 != OUT_OF_BOUNDS) {
      trackedCallerEdges_.push_back(i);
    }
  }
  newEdges_.reserve(64);
  for (std::size_t i = 0; i < constraints->size(); ++i) {
    const EdgeConstraint constraint = (*constraints)[i];
    if (constraint.v1 == constraint.v2 || !IsUsableConstraint(constraint)) {
      continue;
    }
    FindIntersectingEdges(constraint, vertexTriangles, intersectingEdges_);
    RemoveIntersectingEdges(constraint, intersectingEdges_);
  }
}

bool ConstrainedTriangulator::FindStartingEdge(const std::vector<int>& pointTriangles,
                                               const EdgeConstraint& constraint,
                                               EdgeConstraint& startingEdge) {
  startingEdge = EdgeConstraint(-1, -1);
  int t = pointTriangles[constraint.v1];
  ClearVisited();
  // Every step marks a new row, so the fan search ends after at most one visit per row.
  while (t != OUT_OF_BOUNDS) {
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
  // An edge that shares a point with the constraint never crosses it (the shared-end test of
  // LinesIntersect answers false for a point against itself, NaN included); the index test saves
  // the coordinate arithmetic for the two edges of every fan triangle that touch the constraint.
  if (from == constraint.v1 || from == constraint.v2 || to == constraint.v1 ||
      to == constraint.v2) {
    return false;
  }
  return MathUtils::LinesIntersect(Coords(constraint.v1), Coords(constraint.v2), Coords(from),
                                   Coords(to));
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
  for (int step = 0; step < UsedRowCount(); ++step) {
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
  platform::Log::Warning("Failed to find final triangle, exiting early.");
}

// Flattened: the quad lookups and edge updates it calls run thousands of times on a few
// entries each, where the calls themselves cost as much as the work.
[[gnu::flatten]] void ConstrainedTriangulator::RemoveIntersectingEdges(const EdgeConstraint& constraint,
                                                      EdgeQueue& intersectingEdges) {
  std::vector<EdgeConstraint>& newEdges = newEdges_;
  newEdges.clear();
  // `counter` counts the steps since the last swap; once more steps than queued edges pass
  // without one, every queued quad is non-convex and nothing can move any more. (Counting only
  // the steps since an edge last left the queue would also give up while swaps are still making
  // progress, leaving the constraint out and letting the fill leak out of valid outlines.) The
  // queue never grows, and the step budget ends swap cycles that rounding could cause on
  // degenerate input.
  const long long queued = intersectingEdges.Size();
  long long budget = 8 * queued * queued + 64;
  int counter = 0;
  while (!intersectingEdges.Empty() && --budget >= 0) {
    const EdgeConstraint edge = intersectingEdges.Dequeue();
    Quad quad;
    if (FindQuadFromSharedEdge(edge.t1, edge.t1Edge, quad)) {
      if (MathUtils::IsQuadConvex(Coords(quad.q4), Coords(quad.q3), Coords(quad.q1),
                                  Coords(quad.q2))) {
        SwapQuadDiagonal(quad, &intersectingEdges, &newEdges, constraints);
        const EdgeConstraint diagonal(quad.q3, quad.q4, quad.t1, quad.t2, E31);
        if (CrossesConstraint(constraint, quad.q3, quad.q4)) {
          intersectingEdges.Enqueue(diagonal);
        } else {
          newEdges.push_back(diagonal);
        }
        counter = 0;
      } else {
        intersectingEdges.Enqueue(edge);
      }
    }
    if (intersectingEdges.Empty()) {
      break;
    }
    if (++counter > intersectingEdges.Size()) {
      break;
    }
  }
  if (!newEdges.empty()) {
    RestoreConstrainedDelauneyTriangulation(constraint, newEdges);
  }
}

// Flattened: the quad lookups and edge updates it calls run thousands of times on a few
// entries each, where the calls themselves cost as much as the work.
[[gnu::flatten]] void ConstrainedTriangulator::RestoreConstrainedDelauneyTriangulation(
    const EdgeConstraint& constraint, std::vector<EdgeConstraint>& newEdges) {
  // Rounding on nearly co-circular points could swap a pair back and forth for ever; the cap is
  // far above the handful of passes that ordinary input needs.
  const int maxPasses = 4 * static_cast<int>(newEdges.size()) + 64;
  bool swapped = true;
  for (int pass = 0; swapped && pass < maxPasses; ++pass) {
    swapped = false;
    for (std::size_t i = 0; i < newEdges.size(); ++i) {
      const EdgeConstraint edge = newEdges[i];
      if (edge.Equals(constraint)) {
        continue;
      }
      Quad quad;
      if (FindQuadFromSharedEdge(edge.t1, edge.t1Edge, quad) &&
          SwapTest(Coords(quad.q1), Coords(quad.q2), Coords(quad.q3), Coords(quad.q4))) {
        SwapQuadDiagonal(quad, nullptr, &newEdges, constraints);
        newEdges[i] = EdgeConstraint(quad.q3, quad.q4, quad.t1, quad.t2, E31);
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
  quad = Quad{};
  if (t1 < 0 || t1 >= UsedRowCount() || t1SharedEdge < E12 || t1SharedEdge > E31) {
    return false;
  }
  const int* row1 = Row(t1);
  const int t2 = row1[t1SharedEdge];
  int e2 = 0;
  if (!FindSharedEdge(t2, t1, e2)) {
    return false;
  }
  const int* row2 = Row(t2);
  quad = Quad{row2[edgeVertex2[e2]],  row2[edgeVertex1[e2]],  row2[oppositePoint[e2]],
              row1[oppositePoint[t1SharedEdge]], t1, t2,
              row1[previousEdge[t1SharedEdge]], row1[nextEdge[t1SharedEdge]],
              row2[nextEdge[e2]],  row2[previousEdge[e2]]};
  return true;
}

// Flattened: the quad lookups and edge updates it calls run thousands of times on a few
// entries each, where the calls themselves cost as much as the work.
[[gnu::flatten]] void ConstrainedTriangulator::SwapQuadDiagonal(const Quad& quad, EdgeQueue* edges1,
                                               std::vector<EdgeConstraint>* edges2,
                                               std::vector<EdgeConstraint>* edges3) {
  int* row1 = Row(quad.t1);
  row1[V1] = quad.q4, row1[V2] = quad.q1, row1[V3] = quad.q3;
  row1[E12] = quad.t1L, row1[E23] = quad.t2L, row1[E31] = quad.t2;
  int* row2 = Row(quad.t2);
  row2[V1] = quad.q4, row2[V2] = quad.q3, row2[V3] = quad.q2;
  row2[E12] = quad.t1, row2[E23] = quad.t2R, row2[E31] = quad.t1R;
  UpdateAdjacency(quad.t2L, quad.t2, quad.t1);
  UpdateAdjacency(quad.t1R, quad.t1, quad.t2);

  const auto update = [&](std::vector<EdgeConstraint>* edges) {
    if (edges == constraints) {
      UpdateCallerEdgesAfterSwap(quad.t1, quad.t2, quad.t1L, quad.t1R, quad.t2L, quad.t2R);
    } else if (edges != nullptr) {
      UpdateEdgesAfterSwap(*edges, quad.t1, quad.t2, quad.t1L, quad.t1R, quad.t2L, quad.t2R);
    }
  };
  if (edges1 != nullptr) {
    UpdateEdgesAfterSwap(edges1->Items(), quad.t1, quad.t2, quad.t1L, quad.t1R, quad.t2L, quad.t2R);
  }
  update(edges2);
  update(edges3);
  vertexTriangles[quad.q1] = quad.t1;
  vertexTriangles[quad.q2] = quad.t2;
}

void ConstrainedTriangulator::UpdateCallerEdgesAfterSwap(int t1, int t2, int t1L, int t1R,
                                                         int t2L, int t2R) {
  // A record with t1 = t2 = -1 matches no rule (every rule names a real row on one side) and
  // never gains triangle fields, so walking only the records that had them gives the same result
  // as walking the whole list, without a pass over every constraint per swap.
  for (const int i : trackedCallerEdges_) {
    UpdateEdgesAfterSwap({constraints->data() + i, 1}, t1, t2, t1L, t1R, t2L, t2R);
  }
}

void ConstrainedTriangulator::UpdateEdgesAfterSwap(std::span<EdgeConstraint> edges, int t1, int t2,
                                                   int t1L, int t1R, int t2L, int t2R) {
  for (EdgeConstraint& edge : edges) {
    // Every rule names t1 or t2 on one side; most tracked edges lie elsewhere.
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
  BuildConstraintIndex();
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
