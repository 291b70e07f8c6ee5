#include "fracture/OutlineSplit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace fracture::internal {
namespace {

using DVector3 = glm::dvec3;

DVector3 ToDouble(const platform::Vector3& v) { return {v.x, v.y, v.z}; }
std::size_t At(int index) { return static_cast<std::size_t>(index); }

}  // namespace

// The edges with opposite pairs cancelled (a -> b beside b -> a encloses nothing), by their
// smaller and larger end; what is left of each pair of ends keeps the first's place. n log n.
std::vector<EdgeConstraint> CancelOppositeEdges(const std::vector<EdgeConstraint>& edges) {
  struct Entry {
    int lo, hi, direction;
  };
  std::vector<Entry> entries;
  entries.reserve(edges.size());
  for (const EdgeConstraint& e : edges) {
    entries.push_back(e.v1 < e.v2 ? Entry{e.v1, e.v2, 1} : Entry{e.v2, e.v1, -1});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
    return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
  });
  std::vector<EdgeConstraint> net;
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t j = i;
    int count = 0;
    for (; j < entries.size() && entries[j].lo == entries[i].lo && entries[j].hi == entries[i].hi; ++j) {
      count += entries[j].direction;
    }
    for (; count > 0; --count) net.emplace_back(entries[i].lo, entries[i].hi);
    for (; count < 0; ++count) net.emplace_back(entries[i].hi, entries[i].lo);
    i = j;
  }
  return net;
}

namespace {

// Is p on the open segment a-b? Exactly for float points of like magnitude: their differences and
// the products of those are exact in double.
bool LiesInside(const DVector3& a, const DVector3& b, const DVector3& p) {
  const DVector3 ab = b - a, ap = p - a;
  const DVector3 c = glm::cross(ab, ap);
  return c.x == 0.0 && c.y == 0.0 && c.z == 0.0 && glm::dot(ap, ab) > 0.0 && glm::dot(p - b, ab) < 0.0;
}

}  // namespace

// Split outline (see SplitOutline); empty when no point lies on an edge or the search would take
// more than 16 (n + c) log2 (n + c) tests for n points and c edges (the points are sorted along
// the coordinate the edges spread most in, and each edge tests those within its range).
SplitOutline SplitAtPointsOnEdges(const std::vector<MeshVertex>& points,
                                  const std::vector<EdgeConstraint>& constraints) {
  SplitOutline split;
  const std::size_t n = points.size();
  DVector3 lo(INFINITY), hi(-INFINITY);
  for (const MeshVertex& p : points) {
    lo = glm::min(lo, ToDouble(p.position));
    hi = glm::max(hi, ToDouble(p.position));
  }
  const DVector3 extent = hi - lo;
  const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
  std::vector<int> sorted(n);
  for (std::size_t i = 0; i < n; ++i) sorted[i] = static_cast<int>(i);
  const auto coordinate = [&](int i) { return static_cast<double>(points[At(i)].position[axis]); };
  std::sort(sorted.begin(), sorted.end(), [&](int i, int j) { return coordinate(i) < coordinate(j); });
  const double size = static_cast<double>(n + constraints.size());
  double budget = 16.0 * size * std::log2(size + 1.0);
  std::vector<std::pair<double, int>> inside;
  std::vector<EdgeConstraint> edges;
  bool any = false;
  for (const EdgeConstraint& edge : constraints) {
    const DVector3 a = ToDouble(points[At(edge.v1)].position), b = ToDouble(points[At(edge.v2)].position);
    const double from = std::min(a[axis], b[axis]), to = std::max(a[axis], b[axis]);
    auto it = std::lower_bound(sorted.begin(), sorted.end(), from,
                               [&](int i, double v) { return coordinate(i) < v; });
    inside.clear();
    for (; it != sorted.end() && coordinate(*it) <= to; ++it) {
      if ((budget -= 1.0) < 0.0) return {};
      const DVector3 p = ToDouble(points[At(*it)].position);
      if (*it != edge.v1 && *it != edge.v2 && LiesInside(a, b, p)) inside.emplace_back(glm::dot(p - a, b - a), *it);
    }
    if (inside.empty()) {
      edges.push_back(edge);
      continue;
    }
    any = true;
    std::sort(inside.begin(), inside.end());
    int last = edge.v1;
    for (const auto& [t, point] : inside) edges.emplace_back(last, point), last = point;
    edges.emplace_back(last, edge.v2);
    for (std::size_t i = 0; i + 1 < inside.size(); ++i) {
      split.fans.insert(split.fans.end(), {edge.v1, inside[i + 1].second, inside[i].second});
    }
    split.fans.insert(split.fans.end(), {edge.v1, edge.v2, inside.back().second});
  }
  if (!any) return {};
  split.outline = CancelOppositeEdges(edges);
  return split;
}

}  // namespace fracture::internal
