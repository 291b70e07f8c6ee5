/*
 * Hashes points into cubic cells so that close pairs are found without comparing all points. The
 * cell table uses open addressing with linear probing, and each used slot heads a linked list of
 * entries kept in two parallel arrays. The coincidence search first inserts all points, then
 * queries each one and filters the candidates by the exact test.
 */
#include "fracture/PointGrid.h"

#include <algorithm>
#include <cmath>

namespace fracture::internal {
namespace {

// Cells are ten times the tolerance distance wide, and a query reaches twice the tolerance
// distance around its point: generous margins against rounding, while most queries still touch
// a single cell.
constexpr double kCellSize = 1e-4;
constexpr double kInverseCellSize = 1.0 / kCellSize;
constexpr double kQueryReach = 2e-5;
// Far-out coordinates share clamped cells. Coincident points out there are identical or a few
// float steps apart, so they land in the same clamped cell and are still found.
constexpr double kCellLimit = 1125899906842624.0;  // 2^50

// Floor keeps cells equally wide on both sides of zero: -0.00005 falls in cell -1 and 0.00005 in
// cell 0. Clamping comes before the cast because converting an out-of-range double to an integer
// is undefined. NaN must be ruled out by the caller.
std::int64_t CellCoordinate(double value) {
  return static_cast<std::int64_t>(std::floor(std::clamp(value * kInverseCellSize, -kCellLimit, kCellLimit)));
}

bool IsFinite(const platform::Vector3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

void PointGrid::Reset(int pointCount) {
  // The size stays a power of two, as the slot mask requires, and at least twice the point count:
  // 100 points get 256 slots.
  std::size_t capacity = 16;
  while (capacity < static_cast<std::size_t>(std::max(pointCount, 0)) * 2) capacity *= 2;
  cells_.assign(capacity, Cell{0, 0, 0, -1});
  usedCells_ = 0;
  entryId_.clear();
  entryNext_.clear();
  entryId_.reserve(static_cast<std::size_t>(std::max(pointCount, 0)));
  entryNext_.reserve(static_cast<std::size_t>(std::max(pointCount, 0)));
}

std::size_t PointGrid::SlotOf(std::int64_t x, std::int64_t y, std::int64_t z) const {
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  // Folds high bits down, because the mask below keeps only the low ones.
  h ^= h >> 29;
  return static_cast<std::size_t>(h) & (cells_.size() - 1);
}

// Needs a non-empty table. Probing may stop at the first unused slot because cells are never
// removed singly, and it ends because at least half the slots stay unused.
int PointGrid::FindCellHead(std::int64_t x, std::int64_t y, std::int64_t z) const {
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t slot = SlotOf(x, y, z);; slot = (slot + 1) & mask) {
    const Cell& cell = cells_[slot];
    if (cell.head < 0) return -1;
    if (cell.x == x && cell.y == y && cell.z == z) return cell.head;
  }
}

// Slots depend on the table size, so each used cell is placed anew. The entry lists stay as they
// are, since cells refer to them by index.
void PointGrid::Grow() {
  std::vector<Cell> old;
  old.swap(cells_);
  cells_.assign(old.size() * 2, Cell{0, 0, 0, -1});
  const std::size_t mask = cells_.size() - 1;
  for (const Cell& cell : old) {
    if (cell.head < 0) continue;
    std::size_t slot = SlotOf(cell.x, cell.y, cell.z);
    while (cells_[slot].head >= 0) slot = (slot + 1) & mask;
    cells_[slot] = cell;
  }
}

void PointGrid::Insert(int id, const platform::Vector3& position) {
  if (!IsFinite(position)) return;
  if (cells_.empty()) Reset(16);
  // Growing comes before the mask and slot are worked out, as it changes both. With 16 slots,
  // eight used cells trigger it on the next insert.
  if ((usedCells_ + 1) * 2 > cells_.size()) Grow();
  const std::int64_t x = CellCoordinate(position.x);
  const std::int64_t y = CellCoordinate(position.y);
  const std::int64_t z = CellCoordinate(position.z);
  const int entry = static_cast<int>(entryId_.size());
  entryId_.push_back(id);
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t slot = SlotOf(x, y, z);; slot = (slot + 1) & mask) {
    Cell& cell = cells_[slot];
    if (cell.head < 0) {
      cell = Cell{x, y, z, entry};
      entryNext_.push_back(-1);
      ++usedCells_;
      return;
    }
    if (cell.x == x && cell.y == y && cell.z == z) {
      // The new entry goes in front, so a cell lists its latest point first. Both branches push
      // exactly one link, keeping the two entry arrays in step.
      entryNext_.push_back(cell.head);
      cell.head = entry;
      return;
    }
  }
}

bool PointGrid::QueryRange(const platform::Vector3& position, CellRange& range) const {
  if (cells_.empty() || !IsFinite(position)) return false;
  const double coordinates[3] = {position.x, position.y, position.z};
  for (int axis = 0; axis < 3; ++axis) {
    // A point at 0.00005 reaches from 0.00003 to 0.00007 and stays in cell 0, while one at 0.00009
    // reaches 0.00011 and also takes in cell 1.
    range.lo[axis] = CellCoordinate(coordinates[axis] - kQueryReach);
    range.hi[axis] = CellCoordinate(coordinates[axis] + kQueryReach);
  }
  return true;
}

VertexLists FindCoincidentPoints(std::span<const platform::Vector3> positions) {
  const int count = static_cast<int>(positions.size());
  PointGrid grid;
  grid.Reset(count);
  for (int v = 0; v < count; ++v) grid.Insert(v, positions[static_cast<std::size_t>(v)]);

  VertexLists lists;
  lists.offsets.reserve(positions.size() + 1);
  lists.offsets.push_back(0);
  for (int v = 0; v < count; ++v) {
    const platform::Vector3& position = positions[static_cast<std::size_t>(v)];
    const std::size_t first = lists.entries.size();
    grid.ForEachCandidate(position, [&](int other) {
      if (other != v && ArePointsCoincident(position, positions[static_cast<std::size_t>(other)])) {
        lists.entries.push_back(other);
      }
    });
    // Candidates arrive in cell and list order, so this point's stretch alone is sorted; earlier
    // lists are already final.
    std::sort(lists.entries.begin() + static_cast<std::ptrdiff_t>(first), lists.entries.end());
    // Pushed even when nothing was found, so every point has an end offset. If only points 0 and 2
    // of three coincide, the offsets are 0 1 1 2 and the entries 2 0.
    lists.offsets.push_back(static_cast<int>(lists.entries.size()));
  }
  return lists;
}

}  // namespace fracture::internal
