#include "fracture/Triangulator.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "fracture/BinSort.h"
#include "fracture/LargeInputOrder.h"

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;

// Vectors this short count as zero, so a degenerate axis never becomes a huge one.
constexpr float kMinNormaliseLength = 0.00001f;

Vector3 NormaliseOrZero(const Vector3& v) {
  const float length = std::sqrt(glm::dot(v, v));
  return length > kMinNormaliseLength ? v / length : Vector3(0.0f);
}

Vector3 Cross3(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Is p strictly on the left of the line from a to b? The point search tests each edge from both
// of its triangles, once in each direction and from another end. In float, rounding could put a
// point nearly on the edge's line (outline points on one straight row) beyond the edge from both,
// and the search went back and forth between the two triangles until its budget ran out, leaving
// the point out. In double from the float coordinates the rounding is some 2^29 times finer: the
// sign is exact but for points within about 1e-16 of the line (relative to the coordinates), and
// exactly collinear points along an axis give exactly zero from both sides.
bool IsLeftOf(const Vector2& a, const Vector2& b, const Vector2& p) {
  const double ax = a.x, ay = a.y;
  return (static_cast<double>(b.x) - ax) * (static_cast<double>(p.y) - ay) -
             (static_cast<double>(b.y) - ay) * (static_cast<double>(p.x) - ax) >
         0.0;
}

// A hint only: a row of -1 (no neighbour) fetches row 0 instead of pointing before the table.
void PrefetchRow(const int* table, int row, int stride) {
  __builtin_prefetch(table + static_cast<std::ptrdiff_t>(row < 0 ? 0 : row) * stride);
}

bool IsFinite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Grid coordinate of a scaled normalised coordinate. Finite input in [0, 1] gives the plain
// truncation; the clamp only keeps rounding slips and NaN from leaving the grid (a NaN or
// out-of-range float-to-int conversion is undefined).
int BinCoordinate(float scaled, int n) {
  if (!(scaled >= 0.0f)) {
    return 0;
  }
  if (scaled >= static_cast<float>(n)) {
    return n - 1;
  }
  return static_cast<int>(scaled);
}

bool IsFinite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Two axes make a frame when both are finite and non-zero (e2 is zero whenever e1 is).
bool SpansPlane(const Vector3& e1, const Vector3& e2) {
  return IsFinite(e1) && IsFinite(e2) && glm::dot(e2, e2) > 0.0f;
}

// The frame from points that span it, for when the first two do not (they coincide, one is NaN
// or infinite, or they differ only along the normal): e1 from the first finite point a towards
// the first later point b that gives a usable axis (as the first two points give it, a - b),
// e2 = e1 x normal. Without a usable normal, the normal of a, b and the first point not on
// their line. Leaves both axes zero when no such points exist, which projects every point onto
// the same spot (Triangulate then gives an empty result).
void FrameFromSpanningPoints(std::span<const MeshVertex> points, const Vector3& planeNormal,
                             Vector3& e1, Vector3& e2) {
  e1 = e2 = Vector3(0.0f);
  const Vector3 given = NormaliseOrZero(planeNormal);
  const bool normalUsable = IsFinite(given) && glm::dot(given, given) > 0.0f;
  std::size_t a = 0;
  while (a < points.size() && !IsFinite(points[a].position)) ++a;
  for (std::size_t b = a + 1; b < points.size(); ++b) {
    const Vector3& pb = points[b].position;
    if (!IsFinite(pb)) continue;
    const Vector3 axis = NormaliseOrZero(points[a].position - pb);
    if (!IsFinite(axis) || !(glm::dot(axis, axis) > 0.0f)) continue;
    Vector3 normal = given;
    for (std::size_t c = b + 1; !normalUsable && c < points.size(); ++c) {
      if (!IsFinite(points[c].position)) continue;
      normal = NormaliseOrZero(Cross3(pb - points[a].position, points[c].position - points[a].position));
      if (IsFinite(normal) && glm::dot(normal, normal) > 0.0f) break;
    }
    const Vector3 side = NormaliseOrZero(Cross3(axis, normal));
    if (SpansPlane(axis, side)) {
      e1 = axis;
      e2 = side;
      return;
    }
    // Without a normal, a and b span no plane with the later points (they are all on one
    // line): no other b does better.
    if (!normalUsable) return;
  }
}

}  // namespace

Triangulator::Triangulator(std::span<const MeshVertex> inputPoints, const Vector3& planeNormal) {
  normalizationScaleFactor = 1.0f;
  if (inputPoints.size() < 3) {
    return;
  }
  N = static_cast<int>(inputPoints.size());
  triangleCount = 2 * N + 1;
  constexpr int kLineInts = 64 / static_cast<int>(sizeof(int));
  triangulation.assign(static_cast<std::size_t>(triangleCount) * kRowStride + kLineInts, 0);
  const auto address = reinterpret_cast<std::uintptr_t>(triangulation.data());
  tableOffset_ = static_cast<int>((64 - address % 64) % 64 / sizeof(int));
  skipTriangle.assign(static_cast<std::size_t>(triangleCount), false);
  points.resize(static_cast<std::size_t>(N) + 3);
  normal = planeNormal;

  Vector3 e1 = NormaliseOrZero(inputPoints[0].position - inputPoints[1].position);
  Vector3 e2 = NormaliseOrZero(Cross3(e1, NormaliseOrZero(planeNormal)));
  if (!SpansPlane(e1, e2)) {
    FrameFromSpanningPoints(inputPoints, planeNormal, e1, e2);
  }
  for (int i = 0; i < N; ++i) {
    const Vector3& position = inputPoints[i].position;
    points[i] = TriangulationPoint(i, Vector2(glm::dot(e1, position), glm::dot(e2, position)));
  }
}

std::vector<int> Triangulator::Triangulate() {
  if (N < 3) {
    return {};
  }
  AddSuperTriangle();
  NormalizeCoordinates();
  if (HasDegenerateScale()) {
    return {};
  }
  ComputeTriangulation();
  DiscardTrianglesWithSuperTriangleVertices();
  return CollectKeptTriangles();
}

std::vector<int> Triangulator::CollectKeptTriangles() const {
  std::vector<int> result;
  result.reserve(static_cast<std::size_t>(N) * 6);
  for (int r = 0; r < triangleCount; ++r) {
    if (!skipTriangle[r]) {
      const int* row = Row(r);
      result.insert(result.end(), {row[V1], row[V2], row[V3]});
    }
  }
  return result;
}

void Triangulator::AddSuperTriangle() {
  points[N] = TriangulationPoint(N, Vector2(-100.0f, -100.0f));
  points[N + 1] = TriangulationPoint(N + 1, Vector2(0.0f, 100.0f));
  points[N + 2] = TriangulationPoint(N + 2, Vector2(100.0f, -100.0f));
  int* row = Row(SUPERTRIANGLE);
  row[V1] = N;
  row[V2] = N + 1;
  row[V3] = N + 2;
  row[E12] = OUT_OF_BOUNDS;
  row[E23] = OUT_OF_BOUNDS;
  row[E31] = OUT_OF_BOUNDS;
  usedRowCount_ = 1;
}

void Triangulator::NormalizeCoordinates() {
  float xmin = FLT_MAX;
  float ymin = FLT_MAX;
  float xmax = -FLT_MAX;
  float ymax = -FLT_MAX;
  for (int i = 0; i < N; ++i) {
    const Vector2& c = points[i].coords;
    if (c.x < xmin) xmin = c.x;
    if (c.x > xmax) xmax = c.x;
    if (c.y < ymin) ymin = c.y;
    if (c.y > ymax) ymax = c.y;
  }
  const float width = xmax - xmin;
  const float height = ymax - ymin;
  const float scale = width > height ? width : height;

  // Coincident points (zero scale) or non-finite input would divide into NaN everywhere. The
  // points then keep their plain offsets from the corner with scale 1, which is what the caller's
  // texture mapping reads, and Triangulate gives an empty result.
  degenerateScale_ = !(scale > 0.0f) || !std::isfinite(scale);
  const float divisor = degenerateScale_ ? 1.0f : scale;
  normalizationScaleFactor = divisor;
  for (int i = 0; i < N; ++i) {
    Vector2& c = points[i].coords;
    c = Vector2((c.x - xmin) / divisor, (c.y - ymin) / divisor);
  }
}

std::vector<TriangulationPoint> Triangulator::SortPointsIntoBins() {
  const int n = static_cast<int>(std::nearbyint(std::pow(static_cast<float>(N), 0.25f)));
  const float factor = static_cast<float>(n) * 0.99f;
  for (int i = 0; i < N; ++i) {
    const Vector2& c = points[i].coords;
    const int row = BinCoordinate(factor * c.y, n);
    const int column = BinCoordinate(factor * c.x, n);
    points[i].bin = BinSort::GetBinNumber(row, column, n);
  }
  return BinSort::Sort(points, N, n * n);
}

bool Triangulator::ComputeTriangulation() {
  const std::vector<TriangulationPoint> sorted =
      N > kLargeTriangulationInput ? LargeInputOrder(points, N) : SortPointsIntoBins();
  PackCoordinates();
  int last = 0;
  int t = SUPERTRIANGLE;
  // Budgets of all the walks and of all the flips together, kWorkPerPoint x N x log2(N) each.
  // Bin-sorted insertion walks a few rows per point and flips about three edges, far below
  // them; they stop the quadratic worst cases that rounding on degenerate input can reach
  // (a walk circling, a pair flipped back and forth). Points met after the walk budget is spent
  // are left out, and flipping stops when its budget is spent (the table stays a valid, not
  // quite Delaunay, triangulation).
  const long long perPoint =
      kWorkPerPoint * std::bit_width(static_cast<unsigned long long>(N)) + 16;
  walkLeft_ = perPoint * N;
  flipLeft_ = perPoint * N;
  for (int k = 0; k < N; ++k) {
    // A point with NaN coordinates passes no side test and would be inserted wherever the walk
    // stands, breaking the clockwise order; it is left out like a point whose search fails.
    if (IsFinite(sorted[k].coords)) {
      t = LocateAndInsert(sorted[k], t, last);
    }
  }
  usedRowCount_ = last + 1;
  return true;
}

void Triangulator::PackCoordinates() {
  coords_.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    coords_[i] = points[i].coords;
  }
}

int Triangulator::LocateAndInsert(const TriangulationPoint& point, int startRow, int& lastRow) {
  const Vector2 p = point.coords;
  const int* table = Table();
  const Vector2* coords = coords_.data();
  int t = startRow;
  // The walk may examine as many triangles as exist; it can only circle on degenerate input.
  for (int budget = lastRow + 1; budget > 0 && t != OUT_OF_BOUNDS && --walkLeft_ >= 0; --budget) {
    const int* row = table + static_cast<std::ptrdiff_t>(t) * kRowStride;
    // The next row is one of the three neighbours; fetching all three while the side tests run
    // hides most of the wait for the next step on tables larger than the cache.
    PrefetchRow(table, row[E12], kRowStride);
    PrefetchRow(table, row[E23], kRowStride);
    PrefetchRow(table, row[E31], kRowStride);
    const Vector2 a = coords[row[V1]];
    const Vector2 b = coords[row[V2]];
    const Vector2 c = coords[row[V3]];
    if (IsLeftOf(a, b, p)) {
      t = row[E12];
    } else if (IsLeftOf(b, c, p)) {
      t = row[E23];
    } else if (IsLeftOf(c, a, p)) {
      t = row[E31];
    } else {
      InsertPointIntoTriangle(point.index, t, lastRow);
      lastRow += 2;
      return lastRow;
    }
  }
  // Large inputs: a walk that circled (rounding on nearly collinear points can make the three
  // side tests disagree between neighbours) tries once more, with the tests in a changing order
  // and in double precision, which cannot circle for long.
  if (t != OUT_OF_BOUNDS && N > kLargeTriangulationInput) {
    const int found = LocateStochastically(p, t, lastRow + 1);
    if (found != OUT_OF_BOUNDS) {
      InsertPointIntoTriangle(point.index, found, lastRow);
      lastRow += 2;
      return lastRow;
    }
  }
  // Left out. A walk that fell off the table would otherwise stop every later search at once.
  return t == OUT_OF_BOUNDS ? lastRow : t;
}

int Triangulator::LocateStochastically(const Vector2& p, int startRow, int maxSteps) const {
  const auto side = [&](const Vector2& a, const Vector2& b) {
    return (double(b.x) - a.x) * (double(p.y) - a.y) - (double(b.y) - a.y) * (double(p.x) - a.x);
  };
  std::uint32_t state = 0x9E3779B9u;
  int t = startRow;
  for (int step = 0; step < maxSteps && t != OUT_OF_BOUNDS; ++step) {
    const int* row = Row(t);
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;  // xorshift
    const int first = static_cast<int>(state % 3);
    int next = -2;
    for (int k = 0; k < 3 && next == -2; ++k) {
      const int edge = (first + k) % 3;
      if (side(coords_[row[edge]], coords_[row[(edge + 1) % 3]]) > 0.0) next = row[E12 + edge];
    }
    if (next == -2) return t;
    t = next;
  }
  return OUT_OF_BOUNDS;
}

void Triangulator::InsertPointIntoTriangle(int p, int t, int lastRow) {
  int* old = Row(t);
  const int a = old[V1], b = old[V2], c = old[V3];
  const int nab = old[E12], nbc = old[E23], nca = old[E31];
  const int r1 = lastRow + 1;
  const int r2 = lastRow + 2;

  int* row1 = Row(r1);
  row1[V1] = p, row1[V2] = b, row1[V3] = c, row1[E12] = r2, row1[E23] = nbc, row1[E31] = t;
  int* row2 = Row(r2);
  row2[V1] = p, row2[V2] = a, row2[V3] = b, row2[E12] = t, row2[E23] = nab, row2[E31] = r1;
  UpdateAdjacency(nab, t, r2);
  UpdateAdjacency(nbc, t, r1);
  old[V1] = p, old[V2] = c, old[V3] = a, old[E12] = r1, old[E23] = nca, old[E31] = r2;
  usedRowCount_ = r2 + 1;

  // RestoreDelauneyTriangulation(p, t, r1, r2) with the rows' E23 neighbours as just written
  // (no other row names r1 or r2 yet, and row t is written last), not read back.
  FlipAround(p, t, nca, r1, nbc, r2, nab);
}

bool Triangulator::SwapQuadDiagonalIfNeeded(int p, int t1, int t2, int& t3, int& t4) {
  return SwapIfNeeded(Table(), coords_.data(), p, t1, t2, t3, t4);
}

inline bool Triangulator::SwapIfNeeded(int* table, const Vector2* coords, int p, int t1, int t2,
                                       int& t3, int& t4) {
  int* row2 = table + static_cast<std::ptrdiff_t>(t2) * kRowStride;
  // Rotate t2 so that its edge facing t1 is a -> b and c the corner opposite it.
  static constexpr int kNext[3] = {1, 2, 0};
  static constexpr int kPrevious[3] = {2, 0, 1};
  const int facing = row2[E12] == t1 ? 0 : row2[E23] == t1 ? 1 : 2;
  const int a = row2[facing];
  const int b = row2[kNext[facing]];
  const int c = row2[kPrevious[facing]];
  const int acrossBc = row2[E12 + kNext[facing]];
  const int acrossCa = row2[E12 + kPrevious[facing]];
  t3 = acrossBc;
  t4 = acrossCa;
  if (!SwapTest(coords[b], coords[a], coords[c], coords[p])) {
    return false;
  }
  int* row1 = table + static_cast<std::ptrdiff_t>(t1) * kRowStride;
  const int t1E31 = row1[E31];
  // UpdateAdjacency on the raw table: the neighbours across b -> c and across t1's old E31 now
  // face t1 and t2 respectively.
  const auto relink = [table](int t, int tOld, int tNew) {
    if (t == OUT_OF_BOUNDS) {
      return;
    }
    int* row = table + static_cast<std::ptrdiff_t>(t) * kRowStride;
    if (row[E12] == tOld) {
      row[E12] = tNew;
    } else if (row[E23] == tOld) {
      row[E23] = tNew;
    } else if (row[E31] == tOld) {
      row[E31] = tNew;
    }
  };
  relink(acrossBc, t2, t1);
  relink(t1E31, t1, t2);
  row1[V1] = p, row1[V2] = b, row1[V3] = c, row1[E23] = acrossBc, row1[E31] = t2;
  row2[V1] = p, row2[V2] = c, row2[V3] = a, row2[E12] = t1, row2[E23] = acrossCa, row2[E31] = t1E31;
  return true;
}

void Triangulator::RestoreDelauneyTriangulation(int p, int t1, int t2, int t3) {
  FlipAround(p, t1, Row(t1)[E23], t2, Row(t2)[E23], t3, Row(t3)[E23]);
}

void Triangulator::FlipAround(int p, int t1, int opposite1, int t2, int opposite2, int t3,
                              int opposite3) {
  // The stack keeps its storage between insertions; `top` avoids the size bookkeeping of
  // push_back in the innermost loop of the triangulation.
  if (flipStack_.size() < 64) {
    flipStack_.resize(64);
  }
  std::pair<int, int>* stack = flipStack_.data();
  std::size_t top = 0;
  stack[top++] = {t1, opposite1};
  stack[top++] = {t2, opposite2};
  // In exact arithmetic one insertion flips at most one edge per existing triangle; rounding on
  // nearly co-circular points could otherwise flip the same pair back and forth for ever.
  int flipBudget = triangleCount;
  int* table = Table();
  const Vector2* coords = coords_.data();
  // The pair pushed last after a flip is the next one popped; it stays in `t`/`opposite`
  // instead of going through the stack, which would put a store and a load on the loop's path.
  int t = t3;
  int opposite = opposite3;
  bool pending = true;
  while (pending || top > 0) {
    if (!pending) {
      t = stack[--top].first;
      opposite = stack[top].second;
    }
    pending = false;
    if (opposite == OUT_OF_BOUNDS) {
      continue;
    }
    int a = 0;
    int b = 0;
    if (SwapIfNeeded(table, coords, p, t, opposite, a, b)) {
      if (--flipBudget < 0 || --flipLeft_ < 0) {
        return;
      }
      if (top + 1 > flipStack_.size()) {
        flipStack_.resize(flipStack_.size() * 2);
        stack = flipStack_.data();
      }
      stack[top++] = {t, a};
      t = opposite;
      opposite = b;
      pending = true;
    }
  }
}

void Triangulator::DiscardTrianglesWithSuperTriangleVertices() {
  for (int r = 0; r < triangleCount; ++r) {
    // Rows never filled (a point left out) hold zeros, not a triangle.
    // Corners run from 0 to N + 2, so a corner at N or above is a super-triangle corner.
    const int* row = Row(r);
    if (r >= usedRowCount_ || row[V1] >= N || row[V2] >= N || row[V3] >= N) {
      skipTriangle[r] = true;
    }
  }
}

}  // namespace fracture
