#include "fracture/WindingFill.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <cstdint>
#include <utility>

namespace fracture::internal {
namespace {

std::uint64_t Key(int from, int to) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(from)) << 32 | static_cast<std::uint32_t>(to);
}

// How many times each directed edge occurs in a sorted list of keys.
int Count(const std::vector<std::uint64_t>& sorted, std::uint64_t key) {
  const auto range = std::equal_range(sorted.begin(), sorted.end(), key);
  return static_cast<int>(range.second - range.first);
}

// The winding number of every triangle (see WindingFill).
std::vector<int> Windings(std::span<const int> triangles, std::span<const EdgeConstraint> outline) {
  const std::size_t count = triangles.size() / 3;
  std::vector<std::uint64_t> constraints;
  constraints.reserve(outline.size());
  for (const EdgeConstraint& edge : outline) constraints.push_back(Key(edge.v1, edge.v2));
  std::sort(constraints.begin(), constraints.end());
  // Every directed edge with its triangle, sorted, so the triangle across an edge is found by
  // looking up the edge run the other way.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> edges;
  edges.reserve(count * 3);
  for (std::size_t t = 0; t < count; ++t) {
    for (int k = 0; k < 3; ++k) {
      const int a = triangles[3 * t + static_cast<std::size_t>(k)], b = triangles[3 * t + static_cast<std::size_t>((k + 1) % 3)];
      edges.emplace_back(Key(a, b), static_cast<std::uint32_t>(t));
    }
  }
  std::sort(edges.begin(), edges.end());
  const auto across = [&](int a, int b) -> long long {
    const auto it = std::lower_bound(edges.begin(), edges.end(), std::pair{Key(b, a), std::uint32_t{0}});
    return it != edges.end() && it->first == Key(b, a) ? static_cast<long long>(it->second) : -1;
  };
  // Crossing edge a -> b of a triangle into it (from its left to its right) adds the outline
  // edges a -> b and takes away those b -> a. Triangles on the hull start from the outside (0).
  constexpr int kUnknown = 1 << 30;
  std::vector<int> winding(count, kUnknown);
  std::vector<std::uint32_t> stack;
  const auto step = [&](int a, int b) { return Count(constraints, Key(a, b)) - Count(constraints, Key(b, a)); };
  for (std::size_t start = 0; start < count; ++start) {
    if (winding[start] != kUnknown) continue;
    for (int k = 0; k < 3 && winding[start] == kUnknown; ++k) {
      const int a = triangles[3 * start + static_cast<std::size_t>(k)], b = triangles[3 * start + static_cast<std::size_t>((k + 1) % 3)];
      if (across(a, b) < 0) winding[start] = step(a, b);
    }
    if (winding[start] == kUnknown) continue;  // inside: reached from a hull triangle below
    stack.push_back(static_cast<std::uint32_t>(start));
    while (!stack.empty()) {
      const std::size_t t = stack.back();
      stack.pop_back();
      for (int k = 0; k < 3; ++k) {
        const int a = triangles[3 * t + static_cast<std::size_t>(k)], b = triangles[3 * t + static_cast<std::size_t>((k + 1) % 3)];
        const long long next = across(a, b);
        if (next < 0 || winding[static_cast<std::size_t>(next)] != kUnknown) continue;
        // Out of t across a -> b is into the neighbour across its edge b -> a.
        winding[static_cast<std::size_t>(next)] = winding[t] + step(b, a);
        stack.push_back(static_cast<std::uint32_t>(next));
      }
    }
  }
  return winding;
}

// Keeps the triangles wound around once either way, facing the way they are wound.
void KeepWoundOnce(std::span<const int> triangles, const std::vector<int>& winding, std::vector<int>& kept) {
  for (std::size_t t = 0; t < winding.size(); ++t) {
    const int a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
    if (winding[t] == 1) kept.insert(kept.end(), {a, b, c});
    if (winding[t] == -1) kept.insert(kept.end(), {a, c, b});
  }
}

// The shortest path from `from` to `to` along the edges of the triangulation (`neighbours` of
// point p are neighbours[first[p] .. first[p + 1]]), by Dijkstra's search with Euclidean lengths,
// as the points from `from` to `to`; empty when `to` cannot be reached. `distance` is all
// infinite on entry and on return.
std::vector<int> ShortestPath(int from, int to, std::span<const platform::Vector2> points,
                              const std::vector<int>& first, const std::vector<int>& neighbours,
                              std::vector<double>& distance, std::vector<int>& previous) {
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  std::vector<int> touched{from};
  distance[static_cast<std::size_t>(from)] = 0.0;
  queue.emplace(0.0, from);
  while (!queue.empty()) {
    const auto [d, p] = queue.top();
    queue.pop();
    if (p == to) break;
    if (d > distance[static_cast<std::size_t>(p)]) continue;
    for (int k = first[static_cast<std::size_t>(p)]; k < first[static_cast<std::size_t>(p) + 1]; ++k) {
      const int q = neighbours[static_cast<std::size_t>(k)];
      const platform::Vector2 step = points[static_cast<std::size_t>(q)] - points[static_cast<std::size_t>(p)];
      const double next = d + std::hypot(static_cast<double>(step.x), static_cast<double>(step.y));
      double& known = distance[static_cast<std::size_t>(q)];
      if (!(next < known)) continue;
      if (std::isinf(known)) touched.push_back(q);
      known = next;
      previous[static_cast<std::size_t>(q)] = p;
      queue.emplace(next, q);
    }
  }
  std::vector<int> path;
  if (!std::isinf(distance[static_cast<std::size_t>(to)])) {
    for (int p = to; p != from; p = previous[static_cast<std::size_t>(p)]) path.push_back(p);
    path.push_back(from);
    std::reverse(path.begin(), path.end());
  }
  for (const int p : touched) distance[static_cast<std::size_t>(p)] = INFINITY;
  return path;
}

}  // namespace

std::vector<int> WindingFill(std::span<const int> triangles, std::span<const EdgeConstraint> outline) {
  std::vector<int> kept;
  KeepWoundOnce(triangles, Windings(triangles, outline), kept);
  return kept;
}

bool WindingFillAcrossMissingEdges(std::span<const int> triangles, std::span<const platform::Vector2> points,
                                   std::span<const EdgeConstraint> outline, std::vector<int>& result) {
  result.clear();
  const std::size_t n = points.size();
  // Undirected edges of the triangulation, by their first end (a counting sort).
  std::vector<int> first(n + 1, 0), neighbours(triangles.size());
  const auto corner = [&](std::size_t t, int k) { return triangles[3 * t + static_cast<std::size_t>(k % 3)]; };
  for (std::size_t t = 0; 3 * t + 2 < triangles.size(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const int a = corner(t, k);
      if (a < 0 || static_cast<std::size_t>(a) >= n) return false;
      ++first[static_cast<std::size_t>(a) + 1];
    }
  }
  for (std::size_t p = 0; p < n; ++p) first[p + 1] += first[p];
  std::vector<int> fill(first.begin(), first.end() - 1);
  for (std::size_t t = 0; 3 * t + 2 < triangles.size(); ++t) {
    for (int k = 0; k < 3; ++k) {
      neighbours[static_cast<std::size_t>(fill[static_cast<std::size_t>(corner(t, k))]++)] = corner(t, k + 1);
    }
  }
  const auto isEdge = [&](int a, int b) {
    const auto begin = neighbours.begin() + first[static_cast<std::size_t>(a)];
    const auto end = neighbours.begin() + first[static_cast<std::size_t>(a) + 1];
    return std::find(begin, end, b) != end;
  };
  std::vector<EdgeConstraint> along;
  std::vector<int> fans;
  std::vector<double> distance(n, INFINITY);
  std::vector<int> previous(n, -1);
  for (const EdgeConstraint& edge : outline) {
    if (edge.v1 < 0 || edge.v2 < 0 || static_cast<std::size_t>(edge.v1) >= n ||
        static_cast<std::size_t>(edge.v2) >= n) {
      return false;
    }
    if (edge.v1 == edge.v2) continue;
    if (isEdge(edge.v1, edge.v2) || isEdge(edge.v2, edge.v1)) {
      along.push_back(edge);
      continue;
    }
    const std::vector<int> path = ShortestPath(edge.v1, edge.v2, points, first, neighbours, distance, previous);
    if (path.empty()) return false;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) along.emplace_back(path[i], path[i + 1]);
    // The fan from a over the path a p1 .. b: its border is a -> b less the path.
    for (std::size_t i = 1; i + 1 < path.size(); ++i) fans.insert(fans.end(), {path[0], path[i + 1], path[i]});
  }
  const std::vector<int> winding = Windings(triangles, along);
  for (const int w : winding) {
    if (w < -1 || w > 1) return false;
  }
  KeepWoundOnce(triangles, winding, result);
  result.insert(result.end(), fans.begin(), fans.end());
  return true;
}

}  // namespace fracture::internal
