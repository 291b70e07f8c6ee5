#pragma once
// A spatial hash that finds the points lying within the coincidence tolerance of a query point,
// so welding and island detection give the results of a pairwise scan without its quadratic cost.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Math.h"

namespace fracture::internal {

/// The coincidence test of the fracture library: squared distance below 1e-10 (closer than about
/// 0.00001), computed in single precision. Points with a non-finite coordinate never coincide.
inline bool ArePointsCoincident(const platform::Vector3& a, const platform::Vector3& b) {
  const platform::Vector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

/// Points bucketed by cells much larger than the tolerance; a query visits only the cells that a
/// box of twice the tolerance around the query point touches, so usually one. It returns a
/// superset of the coincident points; callers apply ArePointsCoincident themselves.
class PointGrid {
 public:
  /// Empties the grid and sizes its table for about `pointCount` points.
  void Reset(int pointCount);
  /// Stores `id` at `position`. Points with a non-finite coordinate are not stored: they coincide
  /// with nothing.
  void Insert(int id, const platform::Vector3& position);

  /// Calls visit(id) for every stored point that may coincide with `position`.
  template <typename Visit>
  void ForEachCandidate(const platform::Vector3& position, Visit&& visit) const {
    CellRange range;
    if (!QueryRange(position, range)) return;
    for (std::int64_t x = range.lo[0]; x <= range.hi[0]; ++x) {
      for (std::int64_t y = range.lo[1]; y <= range.hi[1]; ++y) {
        for (std::int64_t z = range.lo[2]; z <= range.hi[2]; ++z) {
          for (int e = FindCellHead(x, y, z); e >= 0; e = entryNext_[e]) visit(entryId_[e]);
        }
      }
    }
  }

 private:
  struct CellRange {
    std::int64_t lo[3];
    std::int64_t hi[3];
  };
  struct Cell {
    std::int64_t x, y, z;
    int head;  ///< first entry of the cell, -1 for an unused slot
  };

  bool QueryRange(const platform::Vector3& position, CellRange& range) const;
  int FindCellHead(std::int64_t x, std::int64_t y, std::int64_t z) const;
  std::size_t SlotOf(std::int64_t x, std::int64_t y, std::int64_t z) const;
  void Grow();

  std::vector<Cell> cells_;  ///< open addressing, size a power of two
  std::size_t usedCells_ = 0;
  std::vector<int> entryId_;
  std::vector<int> entryNext_;
};

/// Lists of ints per vertex in one flat array: list v is entries[offsets[v] .. offsets[v + 1]).
struct VertexLists {
  std::vector<int> offsets;
  std::vector<int> entries;

  std::span<const int> Of(int v) const {
    const auto first = static_cast<std::size_t>(offsets[static_cast<std::size_t>(v)]);
    const auto last = static_cast<std::size_t>(offsets[static_cast<std::size_t>(v) + 1]);
    return {entries.data() + first, last - first};
  }
};

/// For every point, every other point that coincides with it (ArePointsCoincident), in ascending
/// order: the lists that the pairwise scan (i ascending, j ascending from i + 1, appending i to j's
/// list and j to i's) builds, in linear rather than quadratic time.
VertexLists FindCoincidentPoints(std::span<const platform::Vector3> positions);

}  // namespace fracture::internal
