#include "fracture/MeshSlicer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

#include "fracture/ConstrainedTriangulator.h"
#include "fracture/EvenOddFill.h"
#include "fracture/OutlineSplit.h"
#include "fracture/WindingFill.h"
#include "platform/core/Log.h"

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;
using DVector3 = glm::dvec3;

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// Distances to the plane within this share of the piece's size count as on the plane; so does
// anything within a few float steps of the coordinates' magnitude, which rounding cannot resolve.
constexpr double kRelativePlaneTolerance = 1e-6;
constexpr double kRoundingSteps = 0.5;

DVector3 ToDouble(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 ToFloat(const DVector3& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
bool IsFinite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

const MeshVertex& CombinedVertex(const FragmentData& data, int index) {
  const int surfaceCount = static_cast<int>(data.Vertices.size());
  return index < surfaceCount ? data.Vertices[At(index)] : data.CutVertices[At(index - surfaceCount)];
}

Vector3 NormalizeOrZero(const Vector3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.00001f ? v / length : Vector3(0.0f);
}

// The plane in the frame of the piece: a unit normal and the tolerance of the side test.
struct CutPlane {
  DVector3 normal{0.0};  ///< unit; zero for a zero or non-finite normal (everything on top)
  DVector3 origin{0.0};
  double tolerance = 0.0;
  bool cuts = false;

  double Distance(const Vector3& p) const { return glm::dot(normal, ToDouble(p) - origin); }
};

CutPlane MakePlane(const PieceBox& box, const Vector3& normal, const Vector3& origin) {
  CutPlane plane;
  const DVector3 n = ToDouble(normal);
  const double length = glm::length(n);
  if (!(length > 0.0) || !std::isfinite(length) || !IsFinite(origin)) return plane;
  plane.normal = n / length;
  plane.origin = ToDouble(origin);
  plane.cuts = true;
  // An infinite coordinate makes the box infinite, which only makes the tolerance useless, never
  // wrong for finite points.
  const DVector3 lo = ToDouble(box.min), hi = ToDouble(box.max);
  if (!(hi.x >= lo.x) || !std::isfinite(hi.x - lo.x) || !std::isfinite(hi.y - lo.y) ||
      !std::isfinite(hi.z - lo.z)) {
    return plane;
  }
  const DVector3 extent = hi - lo;
  const double size = std::max({extent.x, extent.y, extent.z});
  const double magnitude = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z),
                                     std::fabs(hi.x), std::fabs(hi.y), std::fabs(hi.z)});
  plane.tolerance = kRelativePlaneTolerance * size + kRoundingSteps * FLT_EPSILON * magnitude;
  return plane;
}

// Exact float positions (with -0 read as +0) as the identity of outline points.
struct PositionKey {
  std::uint32_t bits[3];
  bool operator==(const PositionKey&) const = default;
};
struct PositionKeyHash {
  std::size_t operator()(const PositionKey& key) const {
    std::uint64_t h = key.bits[0] * 0x9E3779B97F4A7C15ull;
    h ^= (key.bits[1] + 0x7F4A7C15ull) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= (key.bits[2] + 0x165667B1ull) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};
PositionKey KeyOf(const Vector3& p) {
  const auto bits = [](float f) { return f == 0.0f ? 0u : std::bit_cast<std::uint32_t>(f); };
  return {{bits(p.x), bits(p.y), bits(p.z)}};
}

// Points of the outline shared by both halves, one per distinct position (an open-addressing
// table; a cut makes a few points per split triangle).
class OutlinePoints {
 public:
  /// Room for `expected` points without growing (called while empty).
  void Reserve(std::size_t expected) {
    positions_.reserve(expected);
    origins_.reserve(expected);
    keys_.reserve(expected);
    std::size_t slots = 64;
    while (slots < (expected + 1) * 2) slots *= 2;
    slots_.assign(slots, -1);
  }
  /// The point at `position`, made by a crossing of the source edge from `from` to `to` (or a
  /// vertex at `from` == `to` moved onto the plane).
  int IdOf(const Vector3& position, const Vector3& from, const Vector3& to) {
    if ((positions_.size() + 1) * 2 > slots_.size()) Grow();
    const PositionKey key = KeyOf(position);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = PositionKeyHash{}(key) & mask;; slot = (slot + 1) & mask) {
      const int id = slots_[slot];
      if (id < 0) {
        slots_[slot] = static_cast<int>(positions_.size());
        positions_.push_back(position);
        keys_.push_back(key);
        origins_.push_back({from, to});
        return slots_[slot];
      }
      if (keys_[At(id)] == key) {
        // Copies of an edge or vertex at a seam have the same ends; different ends on one
        // position are a coincidence of rounding.
        const std::array<Vector3, 2>& origin = origins_[At(id)];
        if (!(origin[0] == from && origin[1] == to)) coincided_.push_back(id);
        return id;
      }
    }
  }
  const Vector3& Position(int id) const { return positions_[At(id)]; }
  /// The points on which two different crossings or vertices landed (see IdOf), with repeats.
  const std::vector<int>& Coincided() const { return coincided_; }
  int Count() const { return static_cast<int>(positions_.size()); }

  // Joins points closer than kWeldShare of the outline's size: the triangulator takes points
  // that close for one (its shared-end tolerance is 1e-5 of the cap's size) and then cannot force
  // the outline between them. Returns, per point, the point it joins (itself when none); the
  // joined point keeps the lowest id and its position.
  std::vector<int> CloseNeighbours() const {
    const int count = Count();
    std::vector<int> joined(At(count));
    for (int i = 0; i < count; ++i) joined[At(i)] = i;
    if (count < 2) return joined;
    DVector3 lo(INFINITY), hi(-INFINITY);
    for (const Vector3& p : positions_) {
      if (!IsFinite(p)) continue;
      lo = glm::min(lo, ToDouble(p));
      hi = glm::max(hi, ToDouble(p));
    }
    const double tolerance = kWeldShare * std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    if (!(tolerance > 0.0) || !std::isfinite(tolerance)) return joined;
    std::vector<int> byX(At(count));
    for (int i = 0; i < count; ++i) byX[At(i)] = i;
    std::sort(byX.begin(), byX.end(), [&](int a, int b) { return positions_[At(a)].x < positions_[At(b)].x; });
    const auto root = [&](int i) {
      while (joined[At(i)] != i) i = joined[At(i)] = joined[At(joined[At(i)])];
      return i;
    };
    // A sweep along x: each point meets the points within the tolerance ahead of it, a few.
    for (std::size_t a = 0; a < byX.size(); ++a) {
      const DVector3 pa = ToDouble(positions_[At(byX[a])]);
      for (std::size_t b = a + 1; b < byX.size(); ++b) {
        const DVector3 pb = ToDouble(positions_[At(byX[b])]);
        if (!(pb.x - pa.x < tolerance)) break;
        if (glm::length(pb - pa) < tolerance) {
          const int ra = root(byX[a]), rb = root(byX[b]);
          if (ra != rb) joined[At(std::max(ra, rb))] = std::min(ra, rb);
        }
      }
    }
    for (int i = 0; i < count; ++i) joined[At(i)] = root(i);
    return joined;
  }

 private:
  static constexpr double kWeldShare = 1.25e-5;

  void Grow() {
    slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), -1);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t id = 0; id < keys_.size(); ++id) {
      std::size_t slot = PositionKeyHash{}(keys_[id]) & mask;
      while (slots_[slot] >= 0) slot = (slot + 1) & mask;
      slots_[slot] = static_cast<int>(id);
    }
  }

  std::vector<int> slots_;
  std::vector<PositionKey> keys_;
  std::vector<Vector3> positions_;
  std::vector<std::array<Vector3, 2>> origins_;
  std::vector<int> coincided_;
};

// One half under construction: its data, the outline point of each of its vertices (-1 off the
// plane) and its surface edges that run on the plane.
struct HalfBuilder {
  FragmentData& data;
  /// The vertices on the plane (moved onto it, or crossings), with their outline points.
  std::vector<std::pair<int, int>> planeVertices;
  std::vector<std::pair<int, int>> planeEdges;
  /// Per triangle list: where its triangles with a corner on the plane start (the only ones
  /// that joins can leave without area), in ascending order.
  std::array<std::vector<int>, 2> planeTriangles;
  /// The outline points of its triangles with every corner on the plane (see DropOppositePairs).
  std::vector<int> flatPoints;

  void AddPlaneVertex(const MeshVertex& vertex, int point) {
    planeVertices.emplace_back(static_cast<int>(data.Vertices.size()), point);
    data.Vertices.push_back(vertex);
  }
  void AddMappedPlaneVertex(const MeshVertex& vertex, int sourceIndex, int point) {
    planeVertices.emplace_back(static_cast<int>(data.Vertices.size()), point);
    data.AddMappedVertex(vertex, sourceIndex);
  }
  // A triangle with no corner on the plane: nothing to check.
  void AddOffPlaneTriangle(int a, int b, int c, SlicedMeshSubmesh subMesh) {
    data.AddTriangle(a, b, c, subMesh);
  }
  // A triangle with corners on the plane; pa, pb, pc are their outline points (-1 off the plane).
  void AddTriangle(int a, int b, int c, int pa, int pb, int pc, SlicedMeshSubmesh subMesh) {
    const Vector3& xa = data.Vertices[At(a)].position;
    const Vector3& xb = data.Vertices[At(b)].position;
    const Vector3& xc = data.Vertices[At(c)].position;
    if (xa == xb || xb == xc || xc == xa) return;  // no area, no edge to close
    data.AddTriangle(a, b, c, subMesh);
    const std::size_t list = static_cast<std::size_t>(subMesh);
    planeTriangles[list].push_back(static_cast<int>(data.Triangles[list].size()) - 3);
    if (pa >= 0 && pb >= 0 && pc >= 0) flatPoints.insert(flatPoints.end(), {pa, pb, pc});
    for (const auto& [p, q] : {std::pair{pa, pb}, std::pair{pb, pc}, std::pair{pc, pa}}) {
      if (p >= 0 && q >= 0 && p != q) planeEdges.emplace_back(p, q);
    }
  }

  // Moves the vertices of joined outline points onto the point they join, and drops the triangles
  // that this leaves without area (both halves see the same moves, so they still meet).
  void ApplyJoins(const std::vector<int>& joined, const OutlinePoints& points) {
    bool moved = false;
    for (auto& [vertex, point] : planeVertices) {
      if (joined[At(point)] == point) continue;
      point = joined[At(point)];
      data.Vertices[At(vertex)].position = points.Position(point);
      moved = true;
    }
    if (!moved) return;
    for (std::size_t k = 0; k < data.Triangles.size(); ++k) {
      std::vector<int>& list = data.Triangles[k];
      // Only triangles with a corner on the plane are looked at; the rest of the list moves
      // down over the dropped ones in whole runs, and the starts of the kept ones move with them.
      std::size_t write = 0, read = 0, keptStarts = 0;
      bool dropped = false;
      for (const int start : planeTriangles[k]) {
        const std::size_t t = static_cast<std::size_t>(start);
        const Vector3& pa = data.Vertices[At(list[t])].position;
        const Vector3& pb = data.Vertices[At(list[t + 1])].position;
        const Vector3& pc = data.Vertices[At(list[t + 2])].position;
        if (!(pa == pb || pb == pc || pc == pa)) {
          planeTriangles[k][keptStarts++] = static_cast<int>(dropped ? t - (read - write) : t);
          continue;
        }
        if (!dropped) write = read = t, dropped = true;
        write = static_cast<std::size_t>(std::copy(list.begin() + static_cast<std::ptrdiff_t>(read),
                                                   list.begin() + static_cast<std::ptrdiff_t>(t),
                                                   list.begin() + static_cast<std::ptrdiff_t>(write)) -
                                         list.begin());
        read = t + 3;
      }
      planeTriangles[k].resize(keptStarts);
      if (!dropped) continue;
      write = static_cast<std::size_t>(std::copy(list.begin() + static_cast<std::ptrdiff_t>(read), list.end(),
                                                 list.begin() + static_cast<std::ptrdiff_t>(write)) -
                                       list.begin());
      list.resize(write);
    }
    std::size_t kept = 0;
    for (auto& [from, to] : planeEdges) {
      const int p = joined[At(from)], q = joined[At(to)];
      if (p != q) planeEdges[kept++] = {p, q};
    }
    planeEdges.resize(kept);
  }

  // Drops pairs of triangles on the same three positions facing opposite ways: rounding can put
  // two crossings, or a crossing and a cap corner, on one float position, and the triangles
  // around it then fold back onto each other. Such a pair encloses nothing, so dropping it keeps
  // the piece closed and its volume, and its edges are no longer shared by four triangles. Only
  // triangles with a corner on the plane can make a new pair (the rest are copies of triangles of
  // the piece that was cut): those of the split, and the cap's from `capStart` of the cut-face
  // list on; `pointOfCut` is the outline point of each cut vertex. And only those with a corner
  // on a point of `foldPoints` (see FoldPoints; empty when there is none, as on nearly every cut):
  // a pair with no such corner has its corners on the plane from the same source edges and
  // vertices, and the triangles it was split from were such a pair already. Marking the vertices
  // is linear in the half's vertices, one hashed pass over the candidates (open addressing,
  // twice as many slots) linear in them.
  void DropOppositePairs(std::size_t capStart, const std::vector<int>& pointOfCut,
                         const std::vector<char>& foldPoints) {
    if (foldPoints.empty()) return;
    std::vector<char> foldVertex(data.Vertices.size() + data.CutVertices.size(), 0);
    for (const auto& [vertex, point] : planeVertices) foldVertex[At(vertex)] = foldPoints[At(point)];
    for (std::size_t i = 0; i < pointOfCut.size() && i < data.CutVertices.size(); ++i) {
      foldVertex[data.Vertices.size() + i] = foldPoints[At(pointOfCut[i])];
    }
    std::vector<std::pair<std::size_t, std::size_t>> candidates;  // list, start
    const auto consider = [&](std::size_t list, std::size_t start) {
      const std::vector<int>& indices = data.Triangles[list];
      if (foldVertex[At(indices[start])] || foldVertex[At(indices[start + 1])] || foldVertex[At(indices[start + 2])]) {
        candidates.emplace_back(list, start);
      }
    };
    const std::vector<int>& capList = data.Triangles[static_cast<std::size_t>(SlicedMeshSubmesh::CutFace)];
    for (std::size_t k = 0; k < planeTriangles.size(); ++k) {
      for (const int start : planeTriangles[k]) consider(k, At(start));
    }
    for (std::size_t t = capStart; t + 2 < capList.size(); t += 3) {
      consider(static_cast<std::size_t>(SlicedMeshSubmesh::CutFace), t);
    }
    if (candidates.size() < 2) return;
    struct Entry {
      std::array<PositionKey, 3> corners;  // in ascending order
      bool even;                           // the winding is an even permutation of that order
    };
    const auto entryOf = [&](const std::pair<std::size_t, std::size_t>& candidate) {
      const std::vector<int>& list = data.Triangles[candidate.first];
      Entry entry{};
      for (std::size_t i = 0; i < 3; ++i) {
        entry.corners[i] = KeyOf(CombinedVertex(data, list[candidate.second + i]).position);
      }
      const auto less = [](const PositionKey& a, const PositionKey& b) {
        return std::lexicographical_compare(a.bits, a.bits + 3, b.bits, b.bits + 3);
      };
      // Three compare-and-swaps; each swap flips the parity.
      entry.even = true;
      const auto order = [&](std::size_t i, std::size_t j) {
        if (less(entry.corners[j], entry.corners[i])) std::swap(entry.corners[i], entry.corners[j]), entry.even = !entry.even;
      };
      order(0, 1), order(1, 2), order(0, 1);
      return entry;
    };
    std::size_t slotCount = 16;
    while (slotCount < candidates.size() * 2) slotCount *= 2;
    // Per slot, the candidates on its corners still unmatched (a chain through `next`); they all
    // face one way, since one facing the other way would have been matched.
    std::vector<int> slots(slotCount, -1), heads(slotCount, -1), next(candidates.size(), -1);
    std::vector<Entry> entries(candidates.size());
    std::vector<bool> dropped(candidates.size(), false);
    bool any = false;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      entries[c] = entryOf(candidates[c]);
      const Entry& entry = entries[c];
      std::size_t slot = PositionKeyHash{}(entry.corners[0]);
      slot ^= PositionKeyHash{}(entry.corners[1]) * 0x9E3779B97F4A7C15ull;
      slot ^= PositionKeyHash{}(entry.corners[2]) * 0xC2B2AE3D27D4EB4Full;
      slot = (slot ^ (slot >> 31)) & (slotCount - 1);
      while (slots[slot] >= 0 && entries[At(slots[slot])].corners != entry.corners) slot = (slot + 1) & (slotCount - 1);
      if (slots[slot] < 0) slots[slot] = static_cast<int>(c);
      const int head = heads[slot];
      if (head >= 0 && entries[At(head)].even != entry.even) {
        dropped[At(head)] = dropped[c] = true;
        heads[slot] = next[At(head)];
        any = true;
      } else {
        next[c] = head;
        heads[slot] = static_cast<int>(c);
      }
    }
    if (!any) return;
    // Marked, then each list closes up once: linear in its length, and rare.
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      if (dropped[c]) data.Triangles[candidates[c].first][candidates[c].second] = -1;
    }
    for (std::vector<int>& list : data.Triangles) {
      std::size_t write = 0;
      for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
        if (list[t] < 0) continue;
        list[write] = list[t], list[write + 1] = list[t + 1], list[write + 2] = list[t + 2];
        write += 3;
      }
      list.resize(write);
    }
    planeTriangles[0].clear();
    planeTriangles[1].clear();
  }

  // The plane edges that no opposite edge of this half cancels, sorted by their ends: the
  // border that the cap has to close. A counting sort by the smaller end (outline points are
  // 0 .. pointCount - 1), then the few edges of each point by the larger end: linear.
  std::vector<std::pair<int, int>> OpenPlaneEdges(int pointCount) const {
    struct Entry {
      int hi, direction;
    };
    std::vector<int> start(At(pointCount) + 2, 0);
    for (const auto& [p, q] : planeEdges) ++start[At(std::min(p, q)) + 2];
    for (std::size_t i = 2; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<Entry> entries(planeEdges.size());
    for (const auto& [p, q] : planeEdges) {
      entries[At(start[At(std::min(p, q)) + 1]++)] = p < q ? Entry{q, 1} : Entry{p, -1};
    }
    std::vector<std::pair<int, int>> open;
    for (int lo = 0; lo < pointCount; ++lo) {
      const auto first = entries.begin() + start[At(lo)], last = entries.begin() + start[At(lo) + 1];
      // Insertion sort: a point has a few edges.
      for (auto it = first; it != last; ++it) {
        for (auto j = it; j != first && (j - 1)->hi > j->hi; --j) std::iter_swap(j - 1, j);
      }
      for (auto i = first; i != last;) {
        int net = 0;
        auto j = i;
        for (; j != last && j->hi == i->hi; ++j) net += j->direction;
        for (; net > 0; --net) open.emplace_back(lo, i->hi);
        for (; net < 0; ++net) open.emplace_back(i->hi, lo);
        i = j;
      }
    }
    return open;
  }
};

// A crossing of a source edge with the plane: the vertex in each half and its outline point.
struct Crossing {
  int top = -1;
  int bottom = -1;
  int point = -1;  ///< its outline point
  int end = -1;   ///< the source index of the edge's bottom end
  int next = -1;  ///< the next crossing of an edge from the same top end
};

class Splitter {
 public:
  Splitter(const FragmentData& source, const CutPlane& plane, HalfBuilder& top, HalfBuilder& bottom,
           OutlinePoints& points)
      : source_(source), plane_(plane), top_(top), bottom_(bottom), points_(points) {
    const int count = source.vertexCount();
    side_.resize(At(count));
    link_.assign(At(count), -1);
    crossings_.reserve(static_cast<std::size_t>(std::sqrt(static_cast<double>(count))) * 8 + 16);
    for (int i = 0; i < count; ++i) Classify(i);
  }

  void SplitAll(SlicedMeshSubmesh subMesh) {
    const std::vector<int>& indices = source_.Triangles[At(static_cast<int>(subMesh))];
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      Split(indices[i], indices[i + 1], indices[i + 2], subMesh);
    }
  }

 private:
  // Side +1 (top), -1 (bottom) or 0 (on the plane; the vertex is moved onto it and goes to both
  // halves). A vertex that is not finite goes to the bottom, as a failed side test puts it.
  void Classify(int i) {
    const MeshVertex& vertex = CombinedVertex(source_, i);
    if (!plane_.cuts) {
      side_[At(i)] = 1;
      top_.data.AddMappedVertex(vertex, i);
      return;
    }
    const double d = plane_.Distance(vertex.position);
    const int side = !std::isfinite(d) ? -1 : d > plane_.tolerance ? 1 : d < -plane_.tolerance ? -1 : 0;
    side_[At(i)] = static_cast<signed char>(side);
    if (side > 0) {
      top_.data.AddMappedVertex(vertex, i);
    } else if (side < 0) {
      bottom_.data.AddMappedVertex(vertex, i);
    } else {
      MeshVertex snapped = vertex;
      snapped.position = ToFloat(ToDouble(vertex.position) - plane_.normal * d);
      const int point = points_.IdOf(snapped.position, vertex.position, vertex.position);
      link_[At(i)] = point;
      top_.AddMappedPlaneVertex(snapped, i, point);
      bottom_.AddMappedPlaneVertex(snapped, i, point);
    }
  }

  // The crossing of source edge a-b (a on top, b below), made once per edge and computed from
  // its top end, so that every triangle sharing the edge, and every copy of the edge at a seam
  // (same positions), gets the very same point.
  Crossing CrossingOf(int a, int b) {
    // The crossings of the edges from top vertex a, chained from link_[a] (a vertex
    // has a few edges, so the chain is short).
    for (int k = link_[At(a)]; k >= 0; k = crossings_[At(k)].next) {
      if (crossings_[At(k)].end == b) return crossings_[At(k)];
    }
    crossings_.push_back(Crossing{-1, -1, -1, b, link_[At(a)]});
    link_[At(a)] = static_cast<int>(crossings_.size()) - 1;
    Crossing made = crossings_.back();
    const MeshVertex& va = CombinedVertex(source_, a);
    const MeshVertex& vb = CombinedVertex(source_, b);
    const double da = plane_.Distance(va.position), db = plane_.Distance(vb.position);
    const double t = da / (da - db);  // da > 0 > db, so 0 < t < 1
    const DVector3 pa = ToDouble(va.position);
    const Vector3 position = ToFloat(pa + (ToDouble(vb.position) - pa) * t);
    const float s = static_cast<float>(t);
    const MeshVertex vertex(position, NormalizeOrZero(va.normal + (vb.normal - va.normal) * s),
                            va.uv + (vb.uv - va.uv) * s);
    const int point = points_.IdOf(position, va.position, vb.position);
    made.point = point;
    made.top = static_cast<int>(top_.data.Vertices.size());
    top_.AddPlaneVertex(vertex, point);
    made.bottom = static_cast<int>(bottom_.data.Vertices.size());
    bottom_.AddPlaneVertex(vertex, point);
    crossings_.back() = made;
    return made;
  }

  Crossing CrossingBetween(int u, int w) {
    return side_[At(u)] > 0 ? CrossingOf(u, w) : CrossingOf(w, u);
  }

  // The outline point of a source vertex on the plane, else -1.
  int PointOf(int i) const { return side_[At(i)] == 0 ? link_[At(i)] : -1; }

  HalfBuilder& HalfOf(int side) { return side > 0 ? top_ : bottom_; }

  void Split(int a, int b, int c, SlicedMeshSubmesh subMesh) {
    const int sa = side_[At(a)], sb = side_[At(b)], sc = side_[At(c)];
    const bool anyTop = sa > 0 || sb > 0 || sc > 0;
    const bool anyBottom = sa < 0 || sb < 0 || sc < 0;
    if (!anyTop && !anyBottom) {
      // In the plane: it borders the half its back faces (where the solid is).
      const DVector3 pa = ToDouble(top_.data.Vertices[At(top_.data.IndexMap[At(a)])].position);
      const DVector3 pb = ToDouble(top_.data.Vertices[At(top_.data.IndexMap[At(b)])].position);
      const DVector3 pc = ToDouble(top_.data.Vertices[At(top_.data.IndexMap[At(c)])].position);
      const double facing = glm::dot(glm::cross(pb - pa, pc - pa), plane_.normal);
      if (facing != 0.0) Whole(facing < 0.0 ? top_ : bottom_, a, b, c, subMesh);
      return;
    }
    if (sa != 0 && sb != 0 && sc != 0 && (!anyBottom || !anyTop)) {
      HalfBuilder& half = anyTop ? top_ : bottom_;
      const std::vector<int>& map = half.data.IndexMap;
      return half.AddOffPlaneTriangle(map[At(a)], map[At(b)], map[At(c)], subMesh);
    }
    if (!anyBottom) return Whole(top_, a, b, c, subMesh);
    if (!anyTop) return Whole(bottom_, a, b, c, subMesh);
    // Rotate (keeping the winding) so that the vertex that is alone on its side, or on the
    // plane, comes first.
    if (sa == 0) return SplitAtPlaneVertex(a, b, c, subMesh);
    if (sb == 0) return SplitAtPlaneVertex(b, c, a, subMesh);
    if (sc == 0) return SplitAtPlaneVertex(c, a, b, subMesh);
    if (sb == sc) return SplitLone(a, b, c, subMesh);
    if (sa == sc) return SplitLone(b, c, a, subMesh);
    return SplitLone(c, a, b, subMesh);
  }

  void Whole(HalfBuilder& half, int a, int b, int c, SlicedMeshSubmesh subMesh) {
    const std::vector<int>& map = half.data.IndexMap;
    half.AddTriangle(map[At(a)], map[At(b)], map[At(c)], PointOf(a), PointOf(b), PointOf(c), subMesh);
  }

  // z on the plane, u and w on opposite sides: one triangle on each side of the crossing x.
  void SplitAtPlaneVertex(int z, int u, int w, SlicedMeshSubmesh subMesh) {
    const Crossing x = CrossingBetween(u, w);
    HalfBuilder& uHalf = HalfOf(side_[At(u)]);
    HalfBuilder& wHalf = HalfOf(side_[At(w)]);
    const int xu = &uHalf == &top_ ? x.top : x.bottom;
    const int xw = &wHalf == &top_ ? x.top : x.bottom;
    const int pz = link_[At(z)];
    uHalf.AddTriangle(uHalf.data.IndexMap[At(z)], uHalf.data.IndexMap[At(u)], xu, pz, -1, x.point, subMesh);
    wHalf.AddTriangle(wHalf.data.IndexMap[At(z)], xw, wHalf.data.IndexMap[At(w)], pz, x.point, -1, subMesh);
  }

  // a alone on its side, b and c on the other: the triangle a x1 x2 on a's side and the quad
  // x1 b c x2 on the other.
  void SplitLone(int a, int b, int c, SlicedMeshSubmesh subMesh) {
    const Crossing ab = CrossingBetween(a, b);
    const Crossing ac = CrossingBetween(a, c);
    const bool aTop = side_[At(a)] > 0;
    HalfBuilder& lone = aTop ? top_ : bottom_;
    HalfBuilder& pair = aTop ? bottom_ : top_;
    const int x1Lone = aTop ? ab.top : ab.bottom, x2Lone = aTop ? ac.top : ac.bottom;
    const int x1Pair = aTop ? ab.bottom : ab.top, x2Pair = aTop ? ac.bottom : ac.top;
    lone.AddTriangle(lone.data.IndexMap[At(a)], x1Lone, x2Lone, -1, ab.point, ac.point, subMesh);
    const int pb = pair.data.IndexMap[At(b)], pc = pair.data.IndexMap[At(c)];
    pair.AddTriangle(x1Pair, pb, pc, ab.point, -1, -1, subMesh);
    pair.AddTriangle(x1Pair, pc, x2Pair, ab.point, -1, ac.point, subMesh);
  }

  const FragmentData& source_;
  const CutPlane& plane_;
  HalfBuilder& top_;
  HalfBuilder& bottom_;
  OutlinePoints& points_;
  std::vector<signed char> side_;
  /// Per source vertex: on the plane, its outline point; on top, its first crossing (-1: none).
  std::vector<int> link_;
  std::vector<Crossing> crossings_;
};

// A triangulated cap: three cut-vertex indices per triangle, and per cut vertex its offset from
// the lower-left corner of the outline's rectangle in the projection frame (object-space units).
struct Cap {
  std::vector<int> triangles;
  std::vector<Vector2> offsets;
  bool evenOdd = false;
};

constexpr std::size_t kCapAttempts = 4;
// Width, in float steps of the outline's largest coordinate, below which a turn back of the
// outline is rounding (each coordinate of a point is off by up to half a step).
constexpr double kRoundingSpikeSteps = 1.0;
// The first two points of the triangulator set its frame; closer than this share of the cap's
// size (squared), their difference is no reliable direction.
constexpr float kMinFrameSquared = 1e-6f;

// Does the fill of the constrained triangulation have the outline for its border? Then the signed
// areas of its triangles add up to the area the outline encloses (by the shoelace sum over its
// edges). A fill that took loops running the other way for holes and filled around them is off by
// far more than the rounding of the sums (normalised coordinates, sums in double).
bool FillMatchesOutline(const ConstrainedTriangulator& triangulator, const std::vector<int>& triangles,
                        const std::vector<EdgeConstraint>& outline) {
  const auto cross = [&](int i, int j) {
    const Vector2 p = triangulator.points[At(i)].coords, q = triangulator.points[At(j)].coords;
    return static_cast<double>(p.x) * q.y - static_cast<double>(p.y) * q.x;
  };
  double filled = 0.0, enclosed = 0.0;
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    filled += cross(triangles[t], triangles[t + 1]) + cross(triangles[t + 1], triangles[t + 2]) +
              cross(triangles[t + 2], triangles[t]);
  }
  for (const EdgeConstraint& edge : outline) enclosed += cross(edge.v1, edge.v2);
  constexpr double kRounding = 1e-9;
  return std::fabs(filled - enclosed) <= kRounding;
}

// Triangulates `points` with the outline `constraints` in a frame local to the cap: centred on
// the points, scaled to their extent and turned into the plane, so that the result does not
// depend on the cap's size or on its distance from the origin. The cap lies to the right of the
// outline seen against `capNormal` (unit). When the outline cannot be forced in (it crosses
// itself), the triangles whose centres lie inside it by the even-odd rule are kept; when it is in
// but loops run the other way (the fill's area is not the outline's), those the outline winds
// around, each facing the way it winds.
Cap FillOutline(const std::vector<MeshVertex>& points, const std::vector<EdgeConstraint>& constraints,
                const DVector3& capNormal) {
  const std::size_t n = points.size();
  Cap cap;
  cap.offsets.assign(n, Vector2(0.0f));
  if (n < 3) return cap;
  DVector3 lo(INFINITY), hi(-INFINITY);
  for (const MeshVertex& p : points) {
    lo = glm::min(lo, ToDouble(p.position));
    hi = glm::max(hi, ToDouble(p.position));
  }
  const DVector3 centre = (lo + hi) * 0.5;
  const double size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  if (!(size > 0.0) || !std::isfinite(size)) return cap;
  // e1 x e2 = capNormal, so clockwise in (e1, e2) is clockwise against the cap normal.
  const DVector3 axis = std::fabs(capNormal.x) < 0.6 ? DVector3(1, 0, 0)
                        : std::fabs(capNormal.y) < 0.6 ? DVector3(0, 1, 0)
                                                        : DVector3(0, 0, 1);
  const DVector3 e1 = glm::normalize(glm::cross(axis, capNormal));
  const DVector3 e2 = glm::cross(capNormal, e1);
  std::vector<Vector2> local(n);
  for (std::size_t i = 0; i < n; ++i) {
    const DVector3 d = (ToDouble(points[i].position) - centre) / size;
    local[i] = Vector2(static_cast<float>(glm::dot(d, e1)), static_cast<float>(glm::dot(d, e2)));
  }

  // The triangulator takes its frame from its first two points, which must not nearly coincide.
  // A retry starts the order elsewhere, which changes the frame and the insertion order, when the
  // point search missed a point or a constraint could not be forced in among nearly collinear
  // points; only an outline that fails every order is filled by the even-odd rule.
  std::vector<int> order(n), position(n);
  std::vector<MeshVertex> input(n);
  std::vector<EdgeConstraint> outline;
  outline.reserve(constraints.size());
  for (std::size_t attempt = 0; attempt < kCapAttempts; ++attempt) {
    const std::size_t shift = attempt * n / kCapAttempts;
    for (std::size_t j = 0; j < n; ++j) order[j] = static_cast<int>((j + shift) % n);
    // Normally the next point along the outline, so that the texture runs along an outline edge.
    std::size_t second = 0;
    float best = -1.0f;
    for (std::size_t j = 1; j < n; ++j) {
      const Vector2 d = local[At(order[j])] - local[At(order[0])];
      const float squared = glm::dot(d, d);
      if (squared > kMinFrameSquared) {
        second = j;
        break;
      }
      if (squared > best) best = squared, second = j;
    }
    std::swap(order[1], order[second]);
    for (std::size_t j = 0; j < n; ++j) {
      position[At(order[j])] = static_cast<int>(j);
      input[j] = MeshVertex(Vector3(local[At(order[j])], 0.0f));
    }
    outline.clear();
    for (const EdgeConstraint& edge : constraints) {
      outline.emplace_back(position[At(edge.v1)], position[At(edge.v2)]);
    }
    ConstrainedTriangulator triangulator(input, outline, Vector3(0, 0, 1));
    triangulator.logWarnings = false;
    std::vector<int> triangles = triangulator.Triangulate();
    const bool allInserted = triangulator.InsertedPointCount() == static_cast<int>(n);
    // An outline that spent the whole budget crosses itself; another order would only spend it
    // again.
    // Loops wound the other way keep their edges and are filled by winding below, so what
    // matters here is whether the edges went in at all.
    const bool edgesIn = triangulator.ConstraintsInTriangulation();
    const bool retry = !allInserted || (!edgesIn && !triangulator.WorkBudgetSpent());
    if (retry && attempt + 1 < kCapAttempts) continue;
    std::vector<Vector2> coords;
    if (!edgesIn) {
      coords.reserve(n);
      for (std::size_t j = 0; j < n; ++j) coords.push_back(triangulator.points[j].coords);
    }
    if (!edgesIn &&
        internal::WindingFillAcrossMissingEdges(triangulator.TrianglesInsideSuperTriangle(), coords, outline,
                                                triangles)) {
      // The outline crosses itself (rounding moved points of a closed surface past each other)
      // but winds around nothing twice: a cap exactly on the outline still closes the piece.
    } else if (!edgesIn) {
      // Even-odd: a triangle is kept when its centre lies inside an odd number of loops.
      std::vector<Vector2> segments;
      segments.reserve(outline.size() * 2);
      for (const EdgeConstraint& edge : outline) {
        segments.push_back(triangulator.points[At(edge.v1)].coords);
        segments.push_back(triangulator.points[At(edge.v2)].coords);
      }
      const internal::EvenOddFill fill(segments);
      const std::vector<int> all = triangulator.TrianglesInsideSuperTriangle();
      triangles.clear();
      for (std::size_t t = 0; t + 2 < all.size(); t += 3) {
        const Vector2 centroid = (triangulator.points[At(all[t])].coords +
                                  triangulator.points[At(all[t + 1])].coords +
                                  triangulator.points[At(all[t + 2])].coords) / 3.0f;
        if (fill.IsInside(centroid)) triangles.insert(triangles.end(), {all[t], all[t + 1], all[t + 2]});
      }
      cap.evenOdd = true;
    } else if (!FillMatchesOutline(triangulator, triangles, outline)) {
      // Loops that run the other way (slivers that rounding turned inside out): each triangle the
      // outline winds around once, facing the way it winds, so the cap still meets the outline.
      triangles = internal::WindingFill(triangulator.TrianglesInsideSuperTriangle(), outline);
    }
    cap.triangles.resize(triangles.size());
    for (std::size_t k = 0; k < triangles.size(); ++k) cap.triangles[k] = order[At(triangles[k])];
    const double scale = static_cast<double>(triangulator.normalizationScaleFactor) * size;
    for (std::size_t j = 0; j < n; ++j) {
      const Vector2 c = triangulator.points[j].coords;
      cap.offsets[At(order[j])] = Vector2(static_cast<float>(c.x * scale), static_cast<float>(c.y * scale));
    }
    break;
  }
  return cap;
}

// FillOutline; when the outline could not be forced in because runs of it overlap on one line
// (see SplitOutline), filled again with those runs split and cancelled, plus the flat fans.
Cap TriangulateOutline(const std::vector<MeshVertex>& points, const std::vector<EdgeConstraint>& constraints,
                       const DVector3& capNormal) {
  Cap cap = FillOutline(points, constraints, capNormal);
  if (!cap.evenOdd) return cap;
  const internal::SplitOutline split = internal::SplitAtPointsOnEdges(points, constraints);
  if (split.fans.empty()) return cap;
  Cap again = split.outline.empty() ? Cap{{}, std::vector<Vector2>(points.size(), Vector2(0.0f)), false}
                                    : FillOutline(points, split.outline, capNormal);
  if (again.evenOdd) return cap;
  again.triangles.insert(again.triangles.end(), split.fans.begin(), split.fans.end());
  return again;
}

// Spikes of an outline: a -> b -> c where c turns back along a -> b (b is a point that rounding
// moved past its neighbour, at float positions far from the origin). The triangulator cannot
// force both edges in (they overlap or nearly do), so each spike is closed on its own by the
// sliver a b c and the outline goes a -> c; repeated until no spike is left (each point goes
// once). A turn back counts as a spike when it is straight (|sin| below kStraight) or when the
// sliver is narrower than `roundingWidth` (about a float step of the coordinates: rounding alone
// bends a straight run that far).
struct Spikes {
  std::vector<int> triangles;           ///< the slivers, three point indices each
  std::vector<EdgeConstraint> outline;  ///< the outline without them
  std::vector<int> removed;             ///< per spike: its tip b, then a and c
};

// Is a -> b -> c a spike (see Spikes)? u = b - a, w = c - b.
bool IsSpike(const glm::dvec2& u, const glm::dvec2& w, double roundingWidth) {
  constexpr double kStraight = 1e-5;  // |sin| of the turn below which a turn back is a spike
  if (!(glm::dot(u, w) < 0.0)) return false;
  const double cross = u.x * w.y - u.y * w.x;
  const double lu = glm::length(u), lw = glm::length(w);
  return std::fabs(cross) <= std::max(kStraight * lu * lw, roundingWidth * std::max(lu, lw));
}

// A quick look for a spike before RemoveSpikes builds its tables: points with one edge in and
// one out, whose two edges turn back. Linear, with two arrays.
bool HasSpike(const std::vector<glm::dvec2>& local, const std::vector<EdgeConstraint>& constraints,
              double roundingWidth) {
  const std::size_t n = local.size();
  constexpr int kMany = -2;
  std::vector<int> previous(n, -1), next(n, -1);
  for (const EdgeConstraint& edge : constraints) {
    if (edge.v1 < 0 || edge.v2 < 0 || edge.v1 == edge.v2) continue;
    int& out = next[At(edge.v1)];
    out = out == -1 ? edge.v2 : kMany;
    int& in = previous[At(edge.v2)];
    in = in == -1 ? edge.v1 : kMany;
  }
  for (std::size_t b = 0; b < n; ++b) {
    const int a = previous[b], c = next[b];
    if (a < 0 || c < 0 || a == c) continue;
    if (IsSpike(local[b] - local[At(a)], local[At(c)] - local[b], roundingWidth)) return true;
  }
  return false;
}

Spikes RemoveSpikes(const std::vector<glm::dvec2>& local, const std::vector<EdgeConstraint>& constraints,
                    double roundingWidth) {
  const std::size_t n = local.size();
  std::vector<int> from, to;
  std::vector<char> alive;
  from.reserve(constraints.size() * 2), to.reserve(constraints.size() * 2);
  // Per point: how many edges leave and enter it, and the last one added of each (the only one
  // when the count is 1, which is all a spike's tip may have). Replacing a -> b by a -> c keeps
  // a's and c's counts.
  std::vector<int> outCount(n, 0), inCount(n, 0), outEdge(n, -1), inEdge(n, -1);
  const auto addEdge = [&](int a, int b) {
    const int e = static_cast<int>(from.size());
    from.push_back(a), to.push_back(b), alive.push_back(1);
    outEdge[At(a)] = e, inEdge[At(b)] = e;
  };
  for (const EdgeConstraint& edge : constraints) {
    if (edge.v1 < 0 || edge.v2 < 0 || edge.v1 == edge.v2) continue;
    addEdge(edge.v1, edge.v2);
    ++outCount[At(edge.v1)], ++inCount[At(edge.v2)];
  }
  Spikes spikes;
  std::vector<int> work(n);
  for (std::size_t i = 0; i < n; ++i) work[i] = static_cast<int>(i);
  while (!work.empty()) {
    const int b = work.back();
    work.pop_back();
    if (inCount[At(b)] != 1 || outCount[At(b)] != 1) continue;
    const int in = inEdge[At(b)], out = outEdge[At(b)];
    const int a = from[At(in)], c = to[At(out)];
    if (a == c) continue;
    if (!IsSpike(local[At(b)] - local[At(a)], local[At(c)] - local[At(b)], roundingWidth)) continue;
    spikes.triangles.insert(spikes.triangles.end(), {a, b, c});
    spikes.removed.insert(spikes.removed.end(), {b, a, c});
    alive[At(in)] = alive[At(out)] = 0;
    inCount[At(b)] = outCount[At(b)] = 0;
    addEdge(a, c);
    work.push_back(a);
    work.push_back(c);
  }
  // A spike that closes a loop of three (a -> b -> c -> a, a lobe rounding pinched off) leaves
  // a -> c beside c -> a; the sliver alone fills that loop, so such opposite pairs cancel.
  std::vector<EdgeConstraint> left;
  for (std::size_t e = 0; e < from.size(); ++e) {
    if (alive[e]) left.emplace_back(from[e], to[e]);
  }
  spikes.outline = internal::CancelOppositeEdges(left);
  return spikes;
}

// TriangulateOutline after the outline's spikes are cut off (see RemoveSpikes): the tips leave
// the point set, their slivers join the cap, and their texture offsets follow the line they lie on.
Cap TriangulateCap(const std::vector<MeshVertex>& points, const std::vector<EdgeConstraint>& constraints,
                   const DVector3& capNormal) {
  const std::size_t n = points.size();
  if (n < 3) return TriangulateOutline(points, constraints, capNormal);
  const DVector3 axis = std::fabs(capNormal.x) < 0.6 ? DVector3(1, 0, 0)
                        : std::fabs(capNormal.y) < 0.6 ? DVector3(0, 1, 0)
                                                        : DVector3(0, 0, 1);
  const DVector3 e1 = glm::normalize(glm::cross(axis, capNormal));
  const DVector3 e2 = glm::cross(capNormal, e1);
  std::vector<glm::dvec2> local(n);
  for (std::size_t i = 0; i < n; ++i) {
    const DVector3 p = ToDouble(points[i].position);
    local[i] = glm::dvec2(glm::dot(p, e1), glm::dot(p, e2));
  }
  double magnitude = 0.0;
  for (const MeshVertex& p : points) {
    magnitude = std::max({magnitude, static_cast<double>(std::fabs(p.position.x)),
                          static_cast<double>(std::fabs(p.position.y)), static_cast<double>(std::fabs(p.position.z))});
  }
  const double roundingWidth = kRoundingSpikeSteps * FLT_EPSILON * magnitude;
  if (!HasSpike(local, constraints, roundingWidth)) return TriangulateOutline(points, constraints, capNormal);
  const Spikes spikes = RemoveSpikes(local, constraints, roundingWidth);
  if (spikes.triangles.empty()) return TriangulateOutline(points, constraints, capNormal);

  std::vector<char> isTip(n, 0);
  for (std::size_t k = 0; k < spikes.removed.size(); k += 3) isTip[At(spikes.removed[k])] = 1;
  std::vector<int> keptIndex(n, -1), original;
  std::vector<MeshVertex> kept;
  for (std::size_t i = 0; i < n; ++i) {
    if (isTip[i]) continue;
    keptIndex[i] = static_cast<int>(kept.size());
    original.push_back(static_cast<int>(i));
    kept.push_back(points[i]);
  }
  std::vector<EdgeConstraint> outline;
  for (const EdgeConstraint& edge : spikes.outline) {
    outline.emplace_back(keptIndex[At(edge.v1)], keptIndex[At(edge.v2)]);
  }
  // Slivers may close the whole outline (lobes of three points that cancel); the points left
  // then bound nothing, and a triangulation without constraints would fill their hull.
  Cap inner;
  if (outline.empty()) {
    inner.offsets.assign(kept.size(), Vector2(0.0f));
  } else {
    inner = TriangulateOutline(kept, outline, capNormal);
  }
  Cap cap;
  cap.evenOdd = inner.evenOdd;
  cap.triangles.reserve(inner.triangles.size() + spikes.triangles.size());
  for (const int index : inner.triangles) cap.triangles.push_back(original[At(index)]);
  cap.triangles.insert(cap.triangles.end(), spikes.triangles.begin(), spikes.triangles.end());
  cap.offsets.assign(n, Vector2(0.0f));
  for (std::size_t j = 0; j < kept.size(); ++j) cap.offsets[At(original[j])] = inner.offsets[j];
  // Tips in the reverse order of their removal: a and c of a tip are kept points or tips removed
  // later, whose offsets are known by then. The frame is a similarity, so offsets along a line
  // follow the line.
  for (std::size_t k = spikes.removed.size(); k >= 3; k -= 3) {
    const int b = spikes.removed[k - 3], a = spikes.removed[k - 2], c = spikes.removed[k - 1];
    const glm::dvec2 ac = local[At(c)] - local[At(a)];
    const double length = glm::dot(ac, ac);
    const double t = length > 0.0 ? glm::dot(local[At(b)] - local[At(a)], ac) / length : 0.0;
    cap.offsets[At(b)] = cap.offsets[At(a)] + static_cast<float>(t) * (cap.offsets[At(c)] - cap.offsets[At(a)]);
  }
  return cap;
}

Vector2 CapUv(const Vector2& offset, const Vector2& textureScale, const Vector2& textureOffset) {
  return {textureOffset.x + textureScale.x * offset.x, textureOffset.y + textureScale.y * offset.y};
}

// Fills `half`'s cut-face list and constraints from its open plane edges (the cap runs opposite
// to them) and returns the outline point of each cut vertex.
std::vector<int> SetOutline(FragmentData& half, const std::vector<std::pair<int, int>>& open,
                            const OutlinePoints& points, std::vector<int>& cutIndexOfPoint) {
  std::vector<int> pointOfCut;
  half.CutVertices.clear();
  half.Constraints.clear();
  const auto cutIndex = [&](int point) {
    if (At(point) >= cutIndexOfPoint.size()) cutIndexOfPoint.resize(At(point) + 1, -1);
    int& index = cutIndexOfPoint[At(point)];
    if (index < 0) {
      index = static_cast<int>(pointOfCut.size());
      pointOfCut.push_back(point);
      half.CutVertices.emplace_back(points.Position(point));
    }
    return index;
  };
  for (const auto& [from, to] : open) {
    const int v1 = cutIndex(to), v2 = cutIndex(from);
    half.Constraints.emplace_back(v1, v2);
  }
  for (const int point : pointOfCut) cutIndexOfPoint[At(point)] = -1;
  return pointOfCut;
}

// Triangulates and adds the cap of one half on its own (when the halves' outlines differ).
bool FillOwnCap(FragmentData& half, const DVector3& capNormal, const Vector2& textureScale,
                const Vector2& textureOffset) {
  const Cap cap = TriangulateCap(half.CutVertices, half.Constraints, capNormal);
  const Vector3 normal = ToFloat(capNormal);
  for (std::size_t i = 0; i < half.CutVertices.size(); ++i) {
    half.CutVertices[i] = MeshVertex(half.CutVertices[i].position, normal,
                                     CapUv(cap.offsets[i], textureScale, textureOffset));
  }
  const int base = static_cast<int>(half.Vertices.size());
  for (std::size_t i = 0; i + 2 < cap.triangles.size(); i += 3) {
    half.AddTriangle(base + cap.triangles[i], base + cap.triangles[i + 1], base + cap.triangles[i + 2],
                     SlicedMeshSubmesh::CutFace);
  }
  return !cap.evenOdd;
}

// The outline points where a cut may have folded triangles back onto each other (two triangles
// on the same three positions facing opposite ways, see HalfBuilder::DropOppositePairs): those
// on which two different crossings or vertices landed, those joined and the points they join,
// and the corners of triangles with every corner on the plane (a flat triangle and a cap
// triangle, or two flat ones, may be such a pair). Empty when there is none (nearly every cut);
// else one flag per point, linear in the points and the flat triangles.
std::vector<char> FoldPoints(const OutlinePoints& points, const std::vector<int>& joined, const HalfBuilder& top,
                             const HalfBuilder& bottom) {
  std::vector<char> fold;
  const auto mark = [&](int point) {
    if (fold.empty()) fold.assign(At(points.Count()), 0);
    fold[At(point)] = 1;
    fold[At(joined[At(point)])] = 1;
  };
  for (const int point : points.Coincided()) mark(point);
  for (int point = 0; point < points.Count(); ++point) {
    if (joined[At(point)] != point) mark(point);
  }
  for (const int point : top.flatPoints) mark(point);
  for (const int point : bottom.flatPoints) mark(point);
  return fold;
}

// Is `bottom` the mirror of `top` (each edge reversed)? Both are in the order of their ends'
// smaller and larger point, which reversing an edge keeps.
bool AreMirrored(const std::vector<std::pair<int, int>>& top, const std::vector<std::pair<int, int>>& bottom) {
  if (top.size() != bottom.size()) return false;
  for (std::size_t i = 0; i < top.size(); ++i) {
    if (top[i].first != bottom[i].second || top[i].second != bottom[i].first) return false;
  }
  return true;
}

}  // namespace

void PieceBox::Extend(const std::vector<MeshVertex>& vertices) {
  // Scalars the compiler keeps in registers; `c < lo ? c : lo` leaves NaN out.
  float loX = min.x, loY = min.y, loZ = min.z, hiX = max.x, hiY = max.y, hiZ = max.z;
  for (const MeshVertex& v : vertices) {
    const Vector3& p = v.position;
    loX = p.x < loX ? p.x : loX, loY = p.y < loY ? p.y : loY, loZ = p.z < loZ ? p.z : loZ;
    hiX = p.x > hiX ? p.x : hiX, hiY = p.y > hiY ? p.y : hiY, hiZ = p.z > hiZ ? p.z : hiZ;
  }
  min = Vector3(loX, loY, loZ);
  max = Vector3(hiX, hiY, hiZ);
}

void MeshSlicer::Slice(const FragmentData& meshData, const Vector3& sliceNormal,
                       const Vector3& sliceOrigin, const Vector2& textureScale,
                       const Vector2& textureOffset, FragmentData& topSlice,
                       FragmentData& bottomSlice, SliceReport* report) {
  PieceBox box;
  box.Extend(meshData.Vertices);
  box.Extend(meshData.CutVertices);
  Slice(meshData, sliceNormal, sliceOrigin, textureScale, textureOffset, topSlice, bottomSlice, report, box);
}

void MeshSlicer::Slice(const FragmentData& meshData, const Vector3& sliceNormal,
                       const Vector3& sliceOrigin, const Vector2& textureScale,
                       const Vector2& textureOffset, FragmentData& topSlice,
                       FragmentData& bottomSlice, SliceReport* report, const PieceBox& box) {
  topSlice = FragmentData(meshData.vertexCount(), meshData.triangleCount());
  bottomSlice = FragmentData(meshData.vertexCount(), meshData.triangleCount());
  SliceReport local;
  SliceReport& outcome = report != nullptr ? *report : local;
  outcome = SliceReport{};

  const CutPlane plane = MakePlane(box, sliceNormal, sliceOrigin);
  HalfBuilder top{topSlice, {}, {}, {}, {}};
  HalfBuilder bottom{bottomSlice, {}, {}, {}, {}};
  OutlinePoints points;
  // A plane meets a surface of v vertices in about sqrt(v) edges (the crossings' estimate).
  points.Reserve(static_cast<std::size_t>(std::sqrt(static_cast<double>(meshData.vertexCount()))) * 8 + 16);
  Splitter splitter(meshData, plane, top, bottom, points);
  splitter.SplitAll(SlicedMeshSubmesh::Default);
  splitter.SplitAll(SlicedMeshSubmesh::CutFace);
  if (!plane.cuts) return;
  const std::vector<int> joined = points.CloseNeighbours();
  top.ApplyJoins(joined, points);
  bottom.ApplyJoins(joined, points);

  const std::vector<std::pair<int, int>> topOpen = top.OpenPlaneEdges(points.Count());
  const std::vector<std::pair<int, int>> bottomOpen = bottom.OpenPlaneEdges(points.Count());
  const std::size_t topCapStart = topSlice.Triangles[static_cast<std::size_t>(SlicedMeshSubmesh::CutFace)].size();
  const std::size_t bottomCapStart =
      bottomSlice.Triangles[static_cast<std::size_t>(SlicedMeshSubmesh::CutFace)].size();
  const std::vector<char> foldPoints = FoldPoints(points, joined, top, bottom);
  if (topOpen.empty() && bottomOpen.empty()) {
    top.DropOppositePairs(topCapStart, {}, foldPoints);
    bottom.DropOppositePairs(bottomCapStart, {}, foldPoints);
    return;
  }
  const DVector3 topNormal = -plane.normal;  // out of the top half
  std::vector<int> cutIndexOfPoint;
  bool filled = true;
  std::vector<int> topPointOfCut, bottomPointOfCut;
  if (AreMirrored(topOpen, bottomOpen)) {
    topPointOfCut = SetOutline(topSlice, topOpen, points, cutIndexOfPoint);
    bottomSlice.CutVertices = topSlice.CutVertices;
    filled = FillCutFaces(topSlice, bottomSlice, ToFloat(topNormal), textureScale, textureOffset);
    if (!foldPoints.empty()) bottomPointOfCut = topPointOfCut;
  } else {
    outcome.separateCaps = true;
    topPointOfCut = SetOutline(topSlice, topOpen, points, cutIndexOfPoint);
    bottomPointOfCut = SetOutline(bottomSlice, bottomOpen, points, cutIndexOfPoint);
    filled = FillOwnCap(topSlice, topNormal, textureScale, textureOffset);
    filled = FillOwnCap(bottomSlice, -topNormal, textureScale, textureOffset) && filled;
  }
  top.DropOppositePairs(topCapStart, topPointOfCut, foldPoints);
  bottom.DropOppositePairs(bottomCapStart, bottomPointOfCut, foldPoints);
  if (!filled) {
    outcome.evenOddCap = true;
    platform::Log::Warning(
        "The cut's outline crosses itself (overlapping or self-intersecting surfaces); its cap "
        "was filled by the even-odd rule.");
  }
}

bool MeshSlicer::FillCutFaces(FragmentData& topSlice, FragmentData& bottomSlice,
                              const Vector3& sliceNormal, const Vector2& textureScale,
                              const Vector2& textureOffset) {
  const std::size_t cutCount = topSlice.CutVertices.size();
  if (cutCount < 3) return true;
  const DVector3 normal = glm::normalize(ToDouble(sliceNormal));
  const Cap cap = TriangulateCap(topSlice.CutVertices, topSlice.Constraints, normal);
  const Vector3 unit = ToFloat(normal);
  if (bottomSlice.CutVertices.size() < cutCount) bottomSlice.CutVertices.resize(cutCount);
  for (std::size_t i = 0; i < cutCount; ++i) {
    const Vector2 uv = CapUv(cap.offsets[i], textureScale, textureOffset);
    const Vector3 position = topSlice.CutVertices[i].position;
    topSlice.CutVertices[i] = MeshVertex(position, unit, uv);
    bottomSlice.CutVertices[i] = MeshVertex(position, -unit, uv);
  }
  bottomSlice.Constraints.clear();
  for (const EdgeConstraint& edge : topSlice.Constraints) bottomSlice.Constraints.emplace_back(edge.v2, edge.v1);

  const int nt = static_cast<int>(topSlice.Vertices.size());
  const int nb = static_cast<int>(bottomSlice.Vertices.size());
  for (std::size_t i = 0; i + 2 < cap.triangles.size(); i += 3) {
    const int a = cap.triangles[i], b = cap.triangles[i + 1], c = cap.triangles[i + 2];
    topSlice.AddTriangle(nt + a, nt + b, nt + c, SlicedMeshSubmesh::CutFace);
    bottomSlice.AddTriangle(nb + a, nb + c, nb + b, SlicedMeshSubmesh::CutFace);
  }
  return !cap.evenOdd;
}

}  // namespace fracture
