// The large-input constraint insertion of the constrained triangulator. Forcing a constraint in by
// swapping diagonals keeps a record of every crossed edge up to date on each swap, which costs the
// square of the crossing's length; on large jagged outlines crossings are long. Here one walk from
// the constraint's start collects the triangles it crosses, in order, together with the polygon
// they leave on each side of it and the rows beyond that polygon's edges. The crossed triangles
// are then replaced, in the same rows, by the constrained Delaunay triangulations of the two
// polygons: the triangle on a base edge takes the polygon point whose circle through the base
// holds no other polygon point, and the two smaller polygons on either side of it are filled the
// same way. The triangulation outside the polygons is untouched and stays constrained Delaunay.

#include <algorithm>
#include <cstddef>
#include <cmath>

#include "fracture/ConstrainedTriangulator.h"

namespace fracture {

namespace {

using platform::Vector2;

double Orient(const Vector2& a, const Vector2& b, const Vector2& p) {
  return (double(b.x) - a.x) * (double(p.y) - a.y) - (double(b.y) - a.y) * (double(p.x) - a.x);
}

// Does p lie ahead of a in the direction of b (the constraint's way, not behind its start)?
bool Ahead(const Vector2& a, const Vector2& b, const Vector2& p) {
  return (double(b.x) - a.x) * (double(p.x) - a.x) + (double(b.y) - a.y) * (double(p.y) - a.y) > 0.0;
}

// The place in p (strictly between first and last) of the point whose circle through the base
// p[first] - p[last] holds no other point of the range. All of them lie on one side of the base,
// where the circles through it are nested: a circle's centre lies at signed distance s along the
// base's normal from the base's middle, and a point q lies inside it exactly when
// s > (|q - middle|^2 - half^2) / (2 (q - middle) . normal), the point's own circle parameter. The
// point with the smallest parameter has an empty circle.
int EmptyCircleApex(const Vector2* coords, const int* p, int first, int last) {
  if (last - first == 2) return first + 1;
  const Vector2 a = coords[p[first]], b = coords[p[last]];
  const double mx = 0.5 * (double(a.x) + b.x), my = 0.5 * (double(a.y) + b.y);
  const double nx = double(a.y) - b.y, ny = double(b.x) - a.x;  // any length: only order matters
  const double half2 = 0.25 * (nx * nx + ny * ny);
  // The points lie on one side, so `along` has one sign, and with a negative sign the order
  // turns: the key is the parameter times that sign, num / |along|, compared as num_i |along_best|
  // < num_best |along_i| (no division). The first best has key infinity (1 / 0).
  int apex = first + 1;
  double bestNum = 1.0, bestAlong = 0.0;
  for (int i = first + 1; i < last; ++i) {
    const Vector2 q = coords[p[i]];
    const double dx = q.x - mx, dy = q.y - my;
    const double along = std::fabs(dx * nx + dy * ny);
    const double num = dx * dx + dy * dy - half2;
    const bool better = num * bestAlong < bestNum * along;  // selects: the winner is unpredictable
    bestNum = better ? num : bestNum;
    bestAlong = better ? along : bestAlong;
    apex = better ? i : apex;
  }
  return apex;
}

}  // namespace

bool ConstrainedTriangulator::InsertConstraintByCavity(const EdgeConstraint& constraint) {
  const Vector2* coords = &Coords(0);
  int* table = Table();
  const int a = constraint.v1, b = constraint.v2;
  const Vector2 pa = coords[a], pb = coords[b];
  const auto side = [&](int v) { return Orient(pa, pb, coords[v]); };
  const auto rowOf = [table](int t) { return table + static_cast<std::ptrdiff_t>(t) * kRowStride; };
  const auto cornerOf = [](const int* row, int v) {
    return row[V1] == v ? 0 : row[V2] == v ? 1 : row[V3] == v ? 2 : -1;
  };
  // A hint only: a row of -1 (no neighbour) fetches row 0 instead.
  const auto prefetch = [&](int t) { __builtin_prefetch(rowOf(t < 0 ? 0 : t)); };
  const auto marked = [](const int* row, int column) { return (row[kConstraintMarks] >> (column - E12)) & 1; };
  // A straight segment meets each triangle once, and a fan has fewer triangles than the table;
  // more steps than rows means the table is not a triangulation around the constraint.
  const int limit = UsedRowCount();

  // The triangle of a's fan that the constraint leaves through the edge opposite a: the corner
  // after a lies on the constraint's left, the one before it on its right. Each step turns across
  // the edge from a to the corner after it.
  int t = vertexTriangles[a];
  int x = 0, y = 0, exitColumn = 0;
  for (int steps = 0;; ++steps) {
    if (t == OUT_OF_BOUNDS || steps > limit) return false;
    int* row = rowOf(t);
    const int i = cornerOf(row, a);
    if (i < 0) return false;
    x = row[kNextCorner[i]];
    y = row[kPreviousCorner[i]];
    if (x == b) {  // already an edge of the triangulation, in this row as a -> b
      row[kConstraintMarks] |= 1 << i;
      return true;
    }
    if (y == b) {  // ... in this row as b -> a, so as a -> b in the row across it
      const int opposite = row[E12 + kPreviousCorner[i]];
      if (opposite == OUT_OF_BOUNDS) return false;
      int* other = rowOf(opposite);
      const int k = cornerOf(other, a);
      if (k < 0 || other[kNextCorner[k]] != b) return false;
      other[kConstraintMarks] |= 1 << k;
      return true;
    }
    const double sx = side(x), sy = side(y);
    if (sx > 0.0 && sy < 0.0) {
      exitColumn = E12 + kNextCorner[i];
      if (marked(row, exitColumn)) return false;  // crosses another constraint
      cavityRows_.clear();
      cavityLeft_.clear();
      cavityRight_.clear();
      for (int s = 0; s < 2; ++s) cavityOuter_[s].clear(), cavityMarks_[s].clear();
      cavityRows_.push_back(t);
      cavityLeft_.insert(cavityLeft_.end(), {a, x});
      cavityRight_.insert(cavityRight_.end(), {a, y});
      const int acrossAx = E12 + i, acrossYa = E12 + kPreviousCorner[i];
      cavityOuter_[0].push_back(row[acrossAx]);
      cavityMarks_[0].push_back(marked(row, acrossAx));
      cavityOuter_[1].push_back(row[acrossYa]);
      cavityMarks_[1].push_back(marked(row, acrossYa));
      break;
    }
    // A point on the constraint: the swapping insertion deals with it.
    if ((sx == 0.0 && Ahead(pa, pb, coords[x])) || (sy == 0.0 && Ahead(pa, pb, coords[y]))) {
      return false;
    }
    t = row[E12 + i];
  }

  // The walk: the current row is left through its edge x -> y (x on the left, y on the right).
  // The next row holds that edge as y -> x and a third corner w, which either ends the walk (b)
  // or replaces x or y and adds an edge to the polygon on its side.
  const auto addEdge = [&](int s, const int* row, int column) {
    cavityOuter_[s].push_back(row[column]);
    cavityMarks_[s].push_back(marked(row, column));
  };
  for (int steps = 0;; ++steps) {
    const int next = rowOf(t)[exitColumn];
    if (next == OUT_OF_BOUNDS || steps > limit) return false;
    const int* row = rowOf(next);
    // The walk goes on across one of the other two edges, and the row across the other one is
    // relinked by the fill: fetching both now hides the wait for them.
    for (int c = E12; c <= E31; ++c) prefetch(row[c]);
    const int k = cornerOf(row, x);
    if (k < 0 || row[kPreviousCorner[k]] != y) return false;
    // The crossed edge as y -> x: a constraint the other way round is marked on this side.
    if (marked(row, E12 + kPreviousCorner[k])) return false;
    const int j = kNextCorner[k];  // w's corner: the row is w, y, x from it
    const int w = row[j];
    const int acrossXw = E12 + kPreviousCorner[j], acrossWy = E12 + j;
    cavityRows_.push_back(next);
    t = next;
    if (w == b) {
      addEdge(0, row, acrossXw);
      addEdge(1, row, acrossWy);
      cavityLeft_.push_back(b);
      cavityRight_.push_back(b);
      break;
    }
    const double sw = side(w);
    // A corner met again right after leaving it: the polygon runs out to a point and back, which
    // leaves that point inside the polygon (all its edges but one crossed). The swapping
    // insertion deals with it, as with a point on the constraint.
    if (sw == 0.0 || w == (sw > 0.0 ? cavityLeft_ : cavityRight_).end()[-2]) return false;
    if (sw > 0.0) {
      addEdge(0, row, acrossXw);
      cavityLeft_.push_back(w);
      x = w;
      exitColumn = acrossWy;
    } else {
      addEdge(1, row, acrossWy);
      cavityRight_.push_back(w);
      y = w;
      exitColumn = acrossXw;
    }
    if (marked(row, exitColumn)) return false;  // crosses another constraint
  }
  SpendWork(2 * static_cast<long long>(cavityRows_.size()));
  FillCavity();
  return true;
}

void ConstrainedTriangulator::FillCavity() {
  const Vector2* coords = &Coords(0);
  int* table = Table();
  int* pointTriangles = vertexTriangles.data();
  const int* rows = cavityRows_.data();
  const auto rowOf = [table](int t) { return table + static_cast<std::ptrdiff_t>(t) * kRowStride; };
  // The row beyond the polygon edge between `from` and `to` (-1 for none) now faces `row`.
  const auto relink = [&](int outer, int from, int to, int row) {
    if (outer == OUT_OF_BOUNDS) return;
    int* o = rowOf(outer);
    const int c = o[V1] == from ? 0 : o[V2] == from ? 1 : 2;
    o[E12 + (o[kNextCorner[c]] == to ? c : kPreviousCorner[c])] = row;
  };
  const int leftCount = static_cast<int>(cavityLeft_.size()) - 2;  // triangles on the left
  const int roots[2] = {rows[0], rows[leftCount]};
  int used = 0;
  // Each polygon runs a, its chain, b. On the left of a -> b it runs clockwise, so the triangle on
  // base first -> last is (first, apex, last) and the base is its edge V3 -> V1; on the right it
  // runs counter-clockwise, the triangle is (first, last, apex) and the base is V1 -> V2, which
  // for the root is the constraint a -> b itself.
  for (int side = 0; side < 2; ++side) {
    const int* p = side == 0 ? cavityLeft_.data() : cavityRight_.data();
    const int* outer = cavityOuter_[side].data();
    const int* outerMarks = cavityMarks_[side].data();
    const int last = static_cast<int>(side == 0 ? cavityLeft_.size() : cavityRight_.size()) - 1;
    cavityStack_.clear();
    cavityStack_.push_back({0, last, rows[used++], roots[1 - side]});
    while (!cavityStack_.empty()) {
      const CavityRange range = cavityStack_.back();
      cavityStack_.pop_back();
      const int f = range.first, l = range.last;
      const int apex = EmptyCircleApex(coords, p, f, l);
      int* row = rowOf(range.row);
      int marks = 0;
      // Neighbour across the sub-edge p[from] - p[to] (edge column `column`): the outer row when
      // the two are adjacent in the polygon, else a new triangle filling the range between them.
      const auto across = [&](int from, int to, int column) {
        if (to - from == 1) {
          relink(outer[from], p[from], p[to], range.row);
          marks |= outerMarks[from] << (column - E12);
          return outer[from];
        }
        const int child = rows[used++];
        cavityStack_.push_back({from, to, child, range.row});
        return child;
      };
      if (side == 0) {
        row[V1] = p[f], row[V2] = p[apex], row[V3] = p[l];
        row[E12] = across(f, apex, E12);
        row[E23] = across(apex, l, E23);
        row[E31] = range.parent;
      } else {
        row[V1] = p[f], row[V2] = p[l], row[V3] = p[apex];
        row[E12] = range.parent;
        row[E23] = across(apex, l, E23);
        row[E31] = across(f, apex, E31);
        if (range.row == roots[1]) marks |= 1;
      }
      row[kConstraintMarks] = marks;
      pointTriangles[row[V1]] = range.row;
      pointTriangles[row[V2]] = range.row;
      pointTriangles[row[V3]] = range.row;
    }
  }
}

void ConstrainedTriangulator::KeepTrianglesInsideMarkedConstraints() {
  // The kept set is everything reachable from a row with a constraint edge without crossing one
  // in the row's direction, as in DiscardTrianglesViolatingConstraints, less the rows touching
  // the super triangle (which DiscardTrianglesWithSuperTriangleVertices would drop). The rows are
  // taken first in, first out, and each is fetched when it joins the queue, so that it is at
  // hand by the time it is taken; the skip flags double as the visit marks.
  std::fill(skipTriangle.begin(), skipTriangle.end(), true);
  const int* table = Table();
  const auto rowOf = [table](int t) { return table + static_cast<std::ptrdiff_t>(t) * kRowStride; };
  std::vector<int>& queue = fillStack_;
  queue.resize(static_cast<std::size_t>(UsedRowCount()));
  std::vector<bool> reached(static_cast<std::size_t>(UsedRowCount()), false);
  std::size_t head = 0, tail = 0;
  const auto reach = [&](int t) {
    if (t == OUT_OF_BOUNDS || reached[static_cast<std::size_t>(t)]) return;
    reached[static_cast<std::size_t>(t)] = true;
    __builtin_prefetch(rowOf(t));
    queue[tail++] = t;
  };
  for (int i = 0; i < UsedRowCount(); ++i) {
    if (rowOf(i)[kConstraintMarks] == 0) continue;
    reach(i);
    while (head < tail) {
      const int t = queue[head++];
      const int* row = rowOf(t);
      const int marks = row[kConstraintMarks];
      if (!((marks >> 0) & 1)) reach(row[E12]);
      if (!((marks >> 1) & 1)) reach(row[E23]);
      if (!((marks >> 2) & 1)) reach(row[E31]);
      skipTriangle[static_cast<std::size_t>(t)] = row[V1] >= N || row[V2] >= N || row[V3] >= N;
    }
  }
}

}  // namespace fracture
