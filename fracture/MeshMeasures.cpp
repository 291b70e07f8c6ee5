#include "fracture/MeshMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace fracture::MeshMeasures {

namespace {

using platform::Vector3;

constexpr double kMergeDistanceSquared = 1e-10;
// Cell coordinates beyond this lose integer precision; such points stay unmerged.
constexpr double kMaxCellCoordinate = 4503599627370496.0;  // 2^52

void CheckIndices(std::span<const int> indices, size_t positionCount) {
  if (indices.size() % 3 != 0) {
    throw std::invalid_argument(std::to_string(indices.size()) +
                                " indices do not make whole triangles");
  }
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= positionCount) {
      throw std::out_of_range("index " + std::to_string(indices[i]) + " at " + std::to_string(i) +
                              " is outside the " + std::to_string(positionCount) + " positions");
    }
  }
}

/// Cell of a point in a grid of kMergeDistance cells, relative to `origin` so that coordinates
/// stay small; false when the point is too far away or not finite.
bool CellOf(const Vector3& p, const Vector3& origin, std::int64_t (&cell)[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    const double c = std::floor((static_cast<double>(p[axis]) - origin[axis]) / kMergeDistance);
    if (!(std::fabs(c) < kMaxCellCoordinate)) return false;
    cell[axis] = static_cast<std::int64_t>(c);
  }
  return true;
}

/// Hash key of a cell. Two cells may share a key: their chains then mix, which costs a few more
/// distance tests but never a wrong merge, since every candidate is tested by distance.
std::uint64_t PackCell(std::int64_t x, std::int64_t y, std::int64_t z) {
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  return h;
}

bool Near(const Vector3& a, const Vector3& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  const double dz = static_cast<double>(a.z) - b.z;
  return dx * dx + dy * dy + dz * dz < kMergeDistanceSquared;
}

/// For each position, the index of the first earlier surviving position within the merge distance
/// (its own index when there is none), found among the 27 cells around it.
std::vector<int> MergePositions(std::span<const Vector3> positions) {
  const size_t n = positions.size();
  std::vector<int> representative(n);
  if (n == 0) return representative;
  Vector3 origin = positions[0];
  for (const Vector3& p : positions) {
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
      origin = p;
      break;
    }
  }
  // Each cell keeps a chain of the representatives that fall in it.
  std::unordered_map<std::uint64_t, int> head;
  head.reserve(n);
  std::vector<int> next(n, -1);
  for (size_t i = 0; i < n; ++i) {
    representative[i] = static_cast<int>(i);
    std::int64_t cell[3];
    if (!CellOf(positions[i], origin, cell)) continue;
    // The earliest survivor within reach wins, as in a plain scan from the first point.
    int earliest = -1;
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dz = -1; dz <= 1; ++dz) {
          const auto it = head.find(PackCell(cell[0] + dx, cell[1] + dy, cell[2] + dz));
          for (int j = it == head.end() ? -1 : it->second; j >= 0; j = next[static_cast<size_t>(j)]) {
            if ((earliest < 0 || j < earliest) && Near(positions[static_cast<size_t>(j)], positions[i])) {
              earliest = j;
            }
          }
        }
      }
    }
    if (earliest >= 0) {
      representative[i] = earliest;
      continue;
    }
    auto [it, inserted] = head.try_emplace(PackCell(cell[0], cell[1], cell[2]), static_cast<int>(i));
    if (!inserted) {
      next[i] = it->second;
      it->second = static_cast<int>(i);
    }
  }
  return representative;
}

std::uint64_t EdgeKey(int a, int b) {
  const auto lo = static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b)));
  const auto hi = static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::max(a, b)));
  return (hi << 32) | lo;
}


/// For each position, the index of the first position exactly equal to it.
std::vector<int> SamePositions(std::span<const Vector3> positions) {
  struct Key {
    float x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      // +0 and -0 are equal keys and must hash alike; NaN never equals itself, so its hash is free.
      const auto bits = [](float f) {
        std::uint32_t b = 0;
        if (f != 0.0f) std::memcpy(&b, &f, sizeof b);
        return static_cast<std::uint64_t>(b);
      };
      return static_cast<std::size_t>(PackCell(static_cast<std::int64_t>(bits(k.x)),
                                               static_cast<std::int64_t>(bits(k.y)),
                                               static_cast<std::int64_t>(bits(k.z))));
    }
  };
  // Open addressing over at least twice as many slots as positions.
  std::vector<int> first(positions.size());
  std::size_t slotCount = 16;
  while (slotCount < positions.size() * 2) slotCount *= 2;
  std::vector<int> slots(slotCount, -1);
  const std::size_t mask = slotCount - 1;
  for (size_t i = 0; i < positions.size(); ++i) {
    const Vector3& p = positions[i];
    const Key key{p.x, p.y, p.z};
    std::size_t slot = (Hash{}(key) ^ (Hash{}(key) >> 29)) & mask;
    while (true) {
      const int at = slots[slot];
      if (at < 0) {
        slots[slot] = static_cast<int>(i);
        first[i] = static_cast<int>(i);
        break;
      }
      const Vector3& q = positions[static_cast<size_t>(at)];
      if (Key{q.x, q.y, q.z} == key) {
        first[i] = at;
        break;
      }
      slot = (slot + 1) & mask;
    }
  }
  return first;
}

EdgeReport CountEdges(std::span<const int> indices, const std::vector<int>& merged) {
  EdgeReport report;
  // Edge keys, sorted, counted in runs: no hashing, and one pass of a radix-friendly sort.
  std::vector<std::uint64_t> keys;
  keys.reserve(indices.size());
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const int a = merged[static_cast<size_t>(indices[t])];
    const int b = merged[static_cast<size_t>(indices[t + 1])];
    const int c = merged[static_cast<size_t>(indices[t + 2])];
    if (a == b || b == c || c == a) {
      ++report.degenerateTriangleCount;
      continue;
    }
    keys.push_back(EdgeKey(a, b));
    keys.push_back(EdgeKey(b, c));
    keys.push_back(EdgeKey(c, a));
  }
  std::sort(keys.begin(), keys.end());
  for (size_t i = 0; i < keys.size();) {
    size_t j = i + 1;
    while (j < keys.size() && keys[j] == keys[i]) ++j;
    ++report.edgeCount;
    if (j - i == 1) ++report.openEdgeCount;
    if (j - i > 2) ++report.overSharedEdgeCount;
    i = j;
  }
  return report;
}

}  // namespace

EdgeReport AnalyseEdges(std::span<const Vector3> positions, std::span<const int> indices) {
  CheckIndices(indices, positions.size());
  return CountEdges(indices, SamePositions(positions));
}

EdgeReport AnalyseEdgesWithin(std::span<const Vector3> positions, std::span<const int> indices) {
  CheckIndices(indices, positions.size());
  return CountEdges(indices, MergePositions(positions));
}

EdgeReport AnalyseEdges(const platform::Mesh& mesh) {
  const std::vector<Vector3> positions = mesh.GetVertices();
  const std::vector<int> indices = mesh.GetTriangles();
  return AnalyseEdges(positions, indices);
}

bool IsClosed(std::span<const Vector3> positions, std::span<const int> indices) {
  return AnalyseEdges(positions, indices).closed();
}

bool IsClosed(const platform::Mesh& mesh) { return AnalyseEdges(mesh).closed(); }

double SignedVolume(std::span<const Vector3> positions, std::span<const int> indices) {
  CheckIndices(indices, positions.size());
  if (indices.empty()) return 0.0;
  // Measuring from a point of the mesh keeps the products small for a mesh far from the origin.
  const glm::dvec3 reference(positions[static_cast<size_t>(indices[0])]);
  double sixTimesVolume = 0.0;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const glm::dvec3 a = glm::dvec3(positions[static_cast<size_t>(indices[t])]) - reference;
    const glm::dvec3 b = glm::dvec3(positions[static_cast<size_t>(indices[t + 1])]) - reference;
    const glm::dvec3 c = glm::dvec3(positions[static_cast<size_t>(indices[t + 2])]) - reference;
    sixTimesVolume += glm::dot(a, glm::cross(b, c));
  }
  return sixTimesVolume / 6.0;
}

double SignedVolume(const platform::Mesh& mesh) {
  const std::vector<Vector3> positions = mesh.GetVertices();
  const std::vector<int> indices = mesh.GetTriangles();
  return SignedVolume(positions, indices);
}

}  // namespace fracture::MeshMeasures
