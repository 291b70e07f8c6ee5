#include "fracture/WindingFill.h"

#include <algorithm>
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

}  // namespace

std::vector<int> WindingFill(std::span<const int> triangles, std::span<const EdgeConstraint> outline) {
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
  std::vector<int> kept;
  for (std::size_t t = 0; t < count; ++t) {
    const int a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
    if (winding[t] == 1) kept.insert(kept.end(), {a, b, c});
    if (winding[t] == -1) kept.insert(kept.end(), {a, c, b});
  }
  return kept;
}

}  // namespace fracture::internal
