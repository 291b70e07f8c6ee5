// The large-input constraint insertion of the constrained triangulator. Forcing a constraint in by
// swapping diagonals keeps a record of every crossed edge up to date on each swap, which costs the
// square of the crossing's length; on large jagged outlines crossings are long. Here the crossed
// triangles are removed at once, which leaves one polygon on each side of the constraint, and each
// polygon is filled with its constrained Delaunay triangulation: the triangle on a base edge takes
// the polygon point whose circle through the base holds no other polygon point, and the two
// smaller polygons on either side of it are filled the same way. The triangulation outside the
// polygons is untouched and stays constrained Delaunay.

#include <algorithm>
#include <limits>

#include "fracture/ConstrainedTriangulator.h"

namespace fracture {

namespace {

using platform::Vector2;

double Orient(const Vector2& a, const Vector2& b, const Vector2& p) {
  return (double(b.x) - a.x) * (double(p.y) - a.y) - (double(b.y) - a.y) * (double(p.x) - a.x);
}

// The place in p (strictly between first and last) of the point whose circle through the base
// p[first] - p[last] holds no other point of the range. All of them lie on one side of the base,
// where the circles through it are nested: a circle's centre lies at signed distance s along the
// base's normal from the base's middle, and a point q lies inside it exactly when
// s > (|q - middle|^2 - half^2) / (2 (q - middle) . normal), the point's own circle parameter. The
// point with the smallest parameter has an empty circle.
int EmptyCircleApex(const Vector2* coords, const std::vector<int>& p, int first, int last) {
  const Vector2 a = coords[p[first]], b = coords[p[last]];
  const double mx = 0.5 * (double(a.x) + b.x), my = 0.5 * (double(a.y) + b.y);
  const double nx = double(a.y) - b.y, ny = double(b.x) - a.x;  // any length: only order matters
  const double half2 = 0.25 * ((double(b.x) - a.x) * (double(b.x) - a.x) + (double(b.y) - a.y) * (double(b.y) - a.y));
  int apex = first + 1;
  double best = std::numeric_limits<double>::infinity();
  for (int i = first + 1; i < last; ++i) {
    const Vector2 q = coords[p[i]];
    const double dx = q.x - mx, dy = q.y - my;
    const double along = dx * nx + dy * ny;
    const double parameter = (dx * dx + dy * dy - half2) / along;
    // The points lie on one side, so `along` has one sign; with a negative sign the order turns.
    const double key = along > 0.0 ? parameter : -parameter;
    const bool better = key < best;  // selects, not a branch: which point wins is unpredictable
    best = better ? key : best;
    apex = better ? i : apex;
  }
  return apex;
}

bool SameUndirected(int a1, int a2, int b1, int b2) {
  return (a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1);
}

}  // namespace

bool ConstrainedTriangulator::InsertConstraintByCavity(const EdgeConstraint& constraint,
                                                       EdgeQueue& crossed) {
  const std::span<EdgeConstraint> edges = crossed.Items();
  const int m = static_cast<int>(edges.size());
  if (m == 0) return true;  // already an edge of the triangulation
  const Vector2* coords = &Coords(0);
  const int a = constraint.v1, b = constraint.v2;

  // The crossed rows in order, and the polygon points on either side of the constraint.
  cavityRows_.clear();
  cavityLeft_.assign(1, a);
  cavityRight_.assign(1, a);
  cavityRows_.push_back(edges[0].t1);
  for (const EdgeConstraint& edge : edges) {
    cavityRows_.push_back(edge.t2);
    for (const int v : {edge.v1, edge.v2}) {
      const double side = Orient(coords[a], coords[b], coords[v]);
      if (side == 0.0) return false;  // a point on the constraint
      std::vector<int>& chain = side > 0.0 ? cavityLeft_ : cavityRight_;
      if (chain.back() != v) chain.push_back(v);
    }
  }
  cavityLeft_.push_back(b);
  cavityRight_.push_back(b);

  // Every point of a chain knows its side and place, so each outline edge finds its slot.
  if (cavitySide_.size() < points.size()) {
    cavitySide_.assign(points.size(), 0);
    cavityPlace_.assign(points.size(), 0);
  }
  for (int side = 0; side < 2; ++side) {
    const std::vector<int>& chain = side == 0 ? cavityLeft_ : cavityRight_;
    for (int i = 1; i + 1 < static_cast<int>(chain.size()); ++i) {
      cavitySide_[chain[i]] = side + 1;
      cavityPlace_[chain[i]] = i;
    }
  }
  const bool filled = FillCavity(a, b, m);
  for (const std::vector<int>* chain : {&cavityLeft_, &cavityRight_}) {
    for (const int v : *chain) cavitySide_[v] = 0;
  }
  return filled;
}

bool ConstrainedTriangulator::FillCavity(int a, int b, int m) {
  const Vector2* coords = &Coords(0);
  // The outer neighbour across each chain edge chain[j] - chain[j + 1], per side.
  cavityOuter_[0].assign(cavityLeft_.size() - 1, kNoOuter);
  cavityOuter_[1].assign(cavityRight_.size() - 1, kNoOuter);
  // Most crossings are short: a scan of the few crossed rows is cheaper than the visit marks,
  // which sit far apart in memory.
  const bool shortCrossing = m < 32;
  if (!shortCrossing) ClearVisited();
  for (const int row : cavityRows_) {
    if (row < 0 || row >= UsedRowCount()) return false;
    if (!shortCrossing) MarkVisited(row);
  }
  const auto crossedRow = [&](int row) {
    if (!shortCrossing) return IsVisited(row);
    return std::find(cavityRows_.begin(), cavityRows_.end(), row) != cavityRows_.end();
  };
  int outlineEdges = 0;
  for (const int row : cavityRows_) {
    const int* r = Row(row);
    for (int column = E12; column <= E31; ++column) {
      const int neighbour = r[column];
      if (neighbour != OUT_OF_BOUNDS && crossedRow(neighbour)) continue;
      // The outer row is written at the end; fetching it now hides the wait for it.
      if (neighbour != OUT_OF_BOUNDS) __builtin_prefetch(Row(neighbour));
      const int u = r[edgeVertex1[column]], v = r[edgeVertex2[column]];
      const int inner = (u != a && u != b) ? u : v;
      const int side = cavitySide_[inner] - 1;
      if (side < 0) return false;
      const int last = static_cast<int>(cavityOuter_[side].size());
      const auto place = [&](int x) {
        return x == a ? 0 : x == b ? last : cavitySide_[x] - 1 == side ? cavityPlace_[x] : -1;
      };
      const int pu = place(u), pv = place(v);
      if (pu < 0 || pv < 0 || (pu - pv != 1 && pv - pu != 1)) return false;
      int& slot = cavityOuter_[side][static_cast<std::size_t>(std::min(pu, pv))];
      if (slot != kNoOuter) return false;
      slot = neighbour;
      ++outlineEdges;
    }
  }
  if (outlineEdges != m + 3) return false;

  // Fill both polygons (a, chain..., b) from their base edge a-b. Per new triangle: its three
  // points (clockwise) and, per edge, the neighbour: an outer row, or -2 - k for new triangle k.
  cavityTriangles_.clear();
  cavityLinks_.clear();
  int roots[2] = {-1, -1};
  const auto columnOf = [this](int k, int x, int y) {
    const int* t = &cavityTriangles_[static_cast<std::size_t>(3 * k)];
    for (int c = 0; c < 3; ++c) {
      if (SameUndirected(t[c], t[(c + 1) % 3], x, y)) return c;
    }
    return 0;
  };
  for (int side = 0; side < 2; ++side) {
    const std::vector<int>& p = side == 0 ? cavityLeft_ : cavityRight_;
    const std::vector<int>& outer = cavityOuter_[side];
    cavityStack_.assign(1, {0, static_cast<int>(p.size()) - 1, -1});
    while (!cavityStack_.empty()) {
      const CavityRange range = cavityStack_.back();
      cavityStack_.pop_back();
      const int first = range.first, last = range.last;
      const int apex = EmptyCircleApex(coords, p, first, last);
      int u = p[first], v = p[apex], w = p[last];
      if (Orient(coords[u], coords[v], coords[w]) > 0.0) std::swap(v, w);  // clockwise
      const int k = static_cast<int>(cavityTriangles_.size() / 3);
      cavityTriangles_.insert(cavityTriangles_.end(), {u, v, w});
      cavityLinks_.insert(cavityLinks_.end(), {kNoOuter, kNoOuter, kNoOuter});
      if (range.parent < 0) {
        roots[side] = k;
      } else {
        cavityLinks_[static_cast<std::size_t>(3 * k + columnOf(k, p[first], p[last]))] = -2 - range.parent;
        cavityLinks_[static_cast<std::size_t>(3 * range.parent + columnOf(range.parent, p[first], p[last]))] = -2 - k;
      }
      for (const auto& [from, to] : {std::pair(first, apex), std::pair(apex, last)}) {
        if (to - from == 1) {
          cavityLinks_[static_cast<std::size_t>(3 * k + columnOf(k, p[from], p[to]))] =
              outer[static_cast<std::size_t>(from)];
        } else {
          cavityStack_.push_back({from, to, k});
        }
      }
    }
  }
  if (static_cast<int>(cavityTriangles_.size()) != 3 * (m + 1) || roots[0] < 0 || roots[1] < 0) return false;
  cavityLinks_[static_cast<std::size_t>(3 * roots[0] + columnOf(roots[0], a, b))] = -2 - roots[1];
  cavityLinks_[static_cast<std::size_t>(3 * roots[1] + columnOf(roots[1], a, b))] = -2 - roots[0];

  SpendWork(m + 1);
  int* table = Table();
  for (int k = 0; k <= m; ++k) {
    const int rowIndex = cavityRows_[static_cast<std::size_t>(k)];
    int* row = table + static_cast<std::ptrdiff_t>(rowIndex) * kRowStride;
    for (int c = 0; c < 3; ++c) {
      row[c] = cavityTriangles_[static_cast<std::size_t>(3 * k + c)];
      vertexTriangles[row[c]] = rowIndex;
    }
    for (int c = 0; c < 3; ++c) {
      const int code = cavityLinks_[static_cast<std::size_t>(3 * k + c)];
      const int neighbour = code <= -2 ? cavityRows_[static_cast<std::size_t>(-2 - code)] : code;
      row[E12 + c] = neighbour;
      if (code <= -2 || neighbour == OUT_OF_BOUNDS) continue;
      // The outer row's column across the same edge now faces the new triangle.
      int* outerRow = table + static_cast<std::ptrdiff_t>(neighbour) * kRowStride;
      const int x = row[c], y = row[(c + 1) % 3];
      for (int column = E12; column <= E31; ++column) {
        if (SameUndirected(outerRow[edgeVertex1[column]], outerRow[edgeVertex2[column]], x, y)) {
          outerRow[column] = rowIndex;
          break;
        }
      }
    }
  }
  return true;
}

}  // namespace fracture
