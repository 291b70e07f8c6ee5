// The first large-input route of the constrained triangulator: the points go in in the order the
// constraints name them, and each constraint right after its second end, so the triangulation is
// constrained Delaunay all along (the flips after a point never swap a marked constraint edge).
// Along an outline every point lands next to the one before it, and a constraint crosses only
// the few edges that reach beyond the points inserted so far, so the walks are short and the
// table is read almost in order. Points along a smooth curve inserted in their order flip long
// fans of thin triangles instead; that shows early as a flip count far above a few per point, and
// the route then gives up for the randomised order.

#include <algorithm>
#include <cstddef>

#include "fracture/ConstrainedTriangulator.h"

namespace fracture {

namespace {

using platform::Vector2;

// More flips or walk steps than these per point on average, plus the allowance: give up. The
// flips left unused and carried forward are capped, so that a smooth stretch late in a long
// outline gives up soon instead of spending what the jagged part before it saved.
constexpr long long kFlipsPerPoint = 8;
constexpr long long kStepsPerPoint = 16;
constexpr long long kAllowance = 4096;
constexpr long long kMaxUnusedFlips = 4 * kAllowance;

}  // namespace

bool ConstrainedTriangulator::TriangulateAlongConstraints() {
  PackCoordinates();
  // The constraint insertion's state, as ApplyConstraints sets it up.
  visited.assign(static_cast<std::size_t>(triangleCount), 0u);
  visitMark_ = 0;
  StartConstraintWork(true);
  vertexTriangles.assign(static_cast<std::size_t>(N) + 3, OUT_OF_BOUNDS);
  vertexTriangles[static_cast<std::size_t>(N)] = SUPERTRIANGLE;
  vertexTriangles[static_cast<std::size_t>(N) + 1] = SUPERTRIANGLE;
  vertexTriangles[static_cast<std::size_t>(N) + 2] = SUPERTRIANGLE;
  flipsLeft_ = kAllowance;
  stepsLeft_ = kAllowance;
  int inserted = 0;
  int start = SUPERTRIANGLE;
  const auto insert = [&](int p) {
    if (vertexTriangles[static_cast<std::size_t>(p)] != OUT_OF_BOUNDS) return true;
    if (!InsertPointKeepingConstraints(p, start)) return false;
    ++inserted;
    flipsLeft_ = std::min(flipsLeft_ + kFlipsPerPoint, kMaxUnusedFlips);
    stepsLeft_ += kStepsPerPoint;
    return true;
  };
  for (const EdgeConstraint& constraint : *constraints) {
    if (!IsUsableConstraint(constraint)) continue;
    if (!insert(constraint.v1) || !insert(constraint.v2)) return false;
    if (constraint.v1 == constraint.v2 || InsertConstraintByCavity(constraint)) continue;
    FindIntersectingEdges(constraint, vertexTriangles, intersectingEdges_);
    cavityRows_.clear();
    for (const EdgeConstraint& edge : intersectingEdges_.Items()) {
      cavityRows_.insert(cavityRows_.end(), {edge.t1, edge.t2});
    }
    RemoveIntersectingEdges(constraint, intersectingEdges_);
    RemarkAfterSwaps(constraint);
    swappedConstraints_ = true;
    if (!markedConstraints_ || budgetExhausted_) return false;
  }
  // Points that no constraint names.
  for (int p = 0; p < N; ++p) {
    if (!insert(p)) return false;
  }
  if (inserted != N || budgetExhausted_) return false;
  // Swaps may have taken out an earlier constraint that a later one crosses (see Triangulate).
  if (swappedConstraints_) CheckConstraintsPresent();
  return !swappedConstraints_ || constraintsPresent_;
}

void ConstrainedTriangulator::ResetTable() {
  std::fill(triangulation.begin(), triangulation.end(), 0);
  AddSuperTriangle();
}

bool ConstrainedTriangulator::InsertPointKeepingConstraints(int p, int& start) {
  const Vector2* coords = &Coords(0);
  int* table = Table();
  const auto rowOf = [table](int t) { return table + static_cast<std::ptrdiff_t>(t) * kRowStride; };
  const Vector2 q = coords[p];
  if (!(q.x == q.x && q.y == q.y)) return false;  // NaN: the randomised route leaves it out
  const int rows = UsedRowCount();
  // The walk towards q. Along an outline it takes a step or two; it may circle on a
  // triangulation that is not Delaunay in places, and it is long when the constraints do not
  // follow one another, so the steps are counted, and a point it cannot reach ends this route.
  int t = start;
  for (int budget = rows + 1;; --budget) {
    if (budget <= 0 || t == OUT_OF_BOUNDS || --stepsLeft_ < 0) return false;
    const int* row = rowOf(t);
    const Vector2 a = coords[row[V1]], b = coords[row[V2]], c = coords[row[V3]];
    const auto cross = [](const Vector2& u, const Vector2& w) { return u.x * w.y - u.y * w.x; };
    const float ab = cross(b - a, q - a), bc = cross(c - b, q - b), ca = cross(a - c, q - c);
    if (ab > 0.0f) {
      t = row[E12];
    } else if (bc > 0.0f) {
      t = row[E23];
    } else if (ca > 0.0f) {
      t = row[E31];
    } else {
      // On a corner, or on a constraint edge, the split would leave a flat triangle that no
      // flip may (or should) remove.
      if (q == a || q == b || q == c) return false;
      // An edge is a constraint when it is marked in this row or, the other way round, in the
      // row across it.
      const auto marked = [&](int column) {
        if ((row[kConstraintMarks] >> (column - E12)) & 1) return true;
        const int across = row[column];
        if (across == OUT_OF_BOUNDS) return false;
        const int* other = rowOf(across);
        for (int c2 = 0; c2 < 3; ++c2) {
          if (other[E12 + c2] == t) return ((other[kConstraintMarks] >> c2) & 1) != 0;
        }
        return false;
      };
      if ((ab == 0.0f && marked(E12)) || (bc == 0.0f && marked(E23)) || (ca == 0.0f && marked(E31))) return false;
      break;
    }
  }
  // Split t = (a, b, c) into (p, c, a) in t, (p, b, c) and (p, a, b) in two new rows; each keeps
  // the old edge opposite p as its V2 -> V3 edge, with that edge's mark.
  int* old = rowOf(t);
  const int a = old[V1], b = old[V2], c = old[V3];
  const int nab = old[E12], nbc = old[E23], nca = old[E31];
  const int marks = old[kConstraintMarks];
  const int r1 = rows, r2 = rows + 1;
  int* row1 = rowOf(r1);
  row1[V1] = p, row1[V2] = b, row1[V3] = c, row1[E12] = r2, row1[E23] = nbc, row1[E31] = t;
  row1[kConstraintMarks] = marks & 2;
  int* row2 = rowOf(r2);
  row2[V1] = p, row2[V2] = a, row2[V3] = b, row2[E12] = t, row2[E23] = nab, row2[E31] = r1;
  row2[kConstraintMarks] = (marks & 1) << 1;
  Relink(table, nab, t, r2);
  Relink(table, nbc, t, r1);
  old[V1] = p, old[V2] = c, old[V3] = a, old[E12] = r1, old[E23] = nca, old[E31] = r2;
  old[kConstraintMarks] = (marks >> 1) & 2;
  SetUsedRowCount(rows + 2);
  vertexTriangles[static_cast<std::size_t>(p)] = t;
  vertexTriangles[static_cast<std::size_t>(a)] = t;
  vertexTriangles[static_cast<std::size_t>(b)] = r1;
  vertexTriangles[static_cast<std::size_t>(c)] = r1;
  start = t;
  return FlipKeepingConstraints(p, t, nca, r1, nbc, r2, nab);
}

bool ConstrainedTriangulator::FlipKeepingConstraints(int p, int t1, int opposite1, int t2,
                                                     int opposite2, int t3, int opposite3) {
  // FlipAround with the marks: a marked edge is never swapped, and the marks of the quad's outer
  // edges move with them.
  int* table = Table();
  const Vector2* coords = &Coords(0);
  int* pointTriangles = vertexTriangles.data();
  const auto rowOf = [table](int t) { return table + static_cast<std::ptrdiff_t>(t) * kRowStride; };
  auto& stack = markedFlipStack_;
  stack.clear();
  stack.push_back({t1, opposite1});
  stack.push_back({t2, opposite2});
  stack.push_back({t3, opposite3});
  static constexpr int kNext[3] = {1, 2, 0};
  static constexpr int kPrevious[3] = {2, 0, 1};
  while (!stack.empty()) {
    const auto [t, opposite] = stack.back();
    stack.pop_back();
    if (opposite == OUT_OF_BOUNDS) continue;
    int* row1 = rowOf(t);  // (p, b, a): its edge V2 -> V3 faces `opposite`
    const int marks1 = row1[kConstraintMarks];
    if (marks1 & 2) continue;
    int* row2 = rowOf(opposite);
    const int facing = row2[E12] == t ? 0 : row2[E23] == t ? 1 : 2;
    const int marks2 = row2[kConstraintMarks];
    if ((marks2 >> facing) & 1) continue;
    const int a = row2[facing];
    const int b = row2[kNext[facing]];
    const int c = row2[kPrevious[facing]];
    if (!SwapTest(coords[b], coords[a], coords[c], coords[p])) continue;
    if (--flipsLeft_ < 0) return false;
    const int acrossBc = row2[E12 + kNext[facing]];
    const int acrossCa = row2[E12 + kPrevious[facing]];
    const int t1E31 = row1[E31];
    Relink(table, acrossBc, opposite, t);
    Relink(table, t1E31, t, opposite);
    row1[V1] = p, row1[V2] = b, row1[V3] = c, row1[E23] = acrossBc, row1[E31] = opposite;
    row1[kConstraintMarks] = (marks1 & 1) | ((marks2 >> kNext[facing]) & 1) << 1;
    row2[V1] = p, row2[V2] = c, row2[V3] = a, row2[E12] = t, row2[E23] = acrossCa, row2[E31] = t1E31;
    row2[kConstraintMarks] = ((marks2 >> kPrevious[facing]) & 1) << 1 | (marks1 & 4);
    pointTriangles[a] = opposite;
    pointTriangles[b] = t;
    stack.push_back({t, acrossBc});
    stack.push_back({opposite, acrossCa});
  }
  return true;
}

}  // namespace fracture
