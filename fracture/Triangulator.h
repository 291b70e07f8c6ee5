#pragma once
// Delaunay triangulation of points that lie in one plane: projection into a 2D frame of the plane,
// normalisation into the unit square, bin sorting, incremental insertion into a super triangle with
// a walking point search, Lawson flips after every insertion, and removal of every triangle that
// touches the super triangle.

#include <span>
#include <utility>
#include <vector>

#include "fracture/MeshVertex.h"
#include "fracture/TriangulationPoint.h"
#include "platform/math/Math.h"

namespace fracture {

class Triangulator {
 public:
  /// Projects the positions of `inputPoints` into a 2D frame of the plane with normal
  /// `planeNormal` (any length). The frame's first axis runs from the second point to the first;
  /// when those two do not give one (they coincide, one is not finite, or they differ only along
  /// the normal), from the next point that does to the first finite point. Without a usable
  /// normal, the points' own plane is used. Fewer than three points leave the triangulator empty.
  Triangulator(std::span<const MeshVertex> inputPoints, const platform::Vector3& planeNormal);
  virtual ~Triangulator() = default;
  Triangulator(const Triangulator&) = default;
  Triangulator& operator=(const Triangulator&) = default;

  /// Indices (into the input list) of the kept triangles, three per triangle, clockwise in the
  /// projection frame, in ascending row order. Empty for fewer than three points, for points that
  /// all coincide in the projection frame (zero scale) and for an infinite coordinate; a point with
  /// a NaN coordinate is left out. Call once per instance.
  virtual std::vector<int> Triangulate();

  /// The input points in input order, then the three super-triangle corners. After Triangulate,
  /// `normalizationScaleFactor * points[i].coords` is input point i's offset from the lower-left
  /// corner of the points' bounding rectangle in the projection frame.
  std::vector<TriangulationPoint> points;
  /// The scale of the normalisation (1 when the points had no usable extent).
  float normalizationScaleFactor = 1.0f;

 protected:
  static constexpr int V1 = 0;   ///< column of a triangle's first point
  static constexpr int V2 = 1;
  static constexpr int V3 = 2;
  static constexpr int E12 = 3;  ///< column of the neighbour across V1 -> V2
  static constexpr int E23 = 4;  ///< ... across V2 -> V3
  static constexpr int E31 = 5;  ///< ... across V3 -> V1
  static constexpr int kColumns = 6;
  /// Ints per stored row: the six columns padded to 32 bytes, so that no row straddles two cache
  /// lines (the walk and the flips read whole rows at random).
  static constexpr int kRowStride = 8;
  static constexpr int SUPERTRIANGLE = 0;  ///< row of the super triangle; searches start here
  static constexpr int OUT_OF_BOUNDS = -1; ///< no neighbour

  int N = 0;                    ///< number of input points
  int triangleCount = 0;        ///< rows of the triangle table, 2N + 1
  /// triangleCount rows of kColumns ints, kRowStride apart from Table() on: three point indices
  /// (clockwise), then the neighbours across V1->V2, V2->V3 and V3->V1 (-1 on the outer boundary).
  std::vector<int> triangulation;
  std::vector<bool> skipTriangle;  ///< per row: true = not part of the output
  platform::Vector3 normal{0.0f};  ///< the plane normal as passed in

  int* Row(int row) { return Table() + static_cast<std::ptrdiff_t>(row) * kRowStride; }
  const int* Row(int row) const {
    return Table() + static_cast<std::ptrdiff_t>(row) * kRowStride;
  }
  /// Row 0 of the table: `triangulation` from its first cache-line boundary on.
  int* Table() { return triangulation.data() + tableOffset_; }
  const int* Table() const { return triangulation.data() + tableOffset_; }
  /// Coordinates of a point once ComputeTriangulation has started (a packed copy of the
  /// normalised `points` coordinates, which the flips read far more often than anything else).
  const platform::Vector2& Coords(int point) const { return coords_[point]; }

  /// Rows filled so far (the super triangle plus two per inserted point); rows beyond are unused
  /// when a point could not be inserted.
  int UsedRowCount() const { return usedRowCount_; }
  /// Sets the count of filled rows (for insertions made outside ComputeTriangulation).
  void SetUsedRowCount(int rows) { usedRowCount_ = rows; }
  /// Fills the packed coordinates that Coords reads from `points` (ComputeTriangulation does it).
  void PackCoordinates();
  /// True once NormalizeCoordinates found no usable extent (zero, infinite or NaN scale).
  bool HasDegenerateScale() const { return degenerateScale_; }
  /// Point indices of every row whose skip flag is clear, in row order.
  std::vector<int> CollectKeptTriangles() const;

  void AddSuperTriangle();
  void NormalizeCoordinates();
  std::vector<TriangulationPoint> SortPointsIntoBins();
  bool ComputeTriangulation();
  void InsertPointIntoTriangle(int p, int t, int lastRow);
  void RestoreDelauneyTriangulation(int p, int t1, int t2, int t3);
  bool SwapQuadDiagonalIfNeeded(int p, int t1, int t2, int& t3, int& t4);
  void DiscardTrianglesWithSuperTriangleVertices();
  /// v1, v2: ends of the shared edge; v3, v4: the opposite corners. True when the angles at v3 and
  /// v4 sum to more than 180 degrees (v4 inside the circumcircle of v1, v2, v3).
  static bool SwapTest(const platform::Vector2& v1, const platform::Vector2& v2,
                       const platform::Vector2& v3, const platform::Vector2& v4) {
    const float x13 = v1.x - v3.x, y13 = v1.y - v3.y;
    const float x23 = v2.x - v3.x, y23 = v2.y - v3.y;
    const float x14 = v1.x - v4.x, y14 = v1.y - v4.y;
    const float x24 = v2.x - v4.x, y24 = v2.y - v4.y;
    const float cosA = x13 * x23 + y13 * y23;
    const float cosB = x24 * x14 + y24 * y14;
    // The sine test is only needed when the cosines differ in sign, but evaluating it always and
    // combining the comparisons without branches gives the same answer (the products have no side
    // effects) and spares the flip loop a mispredicted branch on almost every test.
    const float sinA = x13 * y23 - x23 * y13;
    const float sinB = x24 * y14 - x14 * y24;
    const bool bothAcuteOrRight = (cosA >= 0.0f) & (cosB >= 0.0f);
    const bool bothObtuse = (cosA < 0.0f) & (cosB < 0.0f);
    const bool sumAbove180 = (sinA * cosB + cosA * sinB) < 0.0f;
    return (!bothAcuteOrRight) & (bothObtuse | sumAbove180);
  }
  bool TriangleContainsVertex(int t, int v) const {
    const int* row = Row(t);
    return row[V1] == v || row[V2] == v || row[V3] == v;
  }
  /// Points the neighbour column of t that names tOld at tNew (nothing when t is -1 or has no
  /// such column).
  void UpdateAdjacency(int t, int tOld, int tNew) {
    int edgeIndex = 0;
    if (FindSharedEdge(t, tOld, edgeIndex)) {
      Row(t)[edgeIndex] = tNew;
    }
  }
  /// The first of E12, E23, E31 of tOrigin whose neighbour is tAdjacent; false (edgeIndex 0)
  /// when there is none or tOrigin is -1.
  bool FindSharedEdge(int tOrigin, int tAdjacent, int& edgeIndex) const {
    edgeIndex = 0;
    if (tOrigin == OUT_OF_BOUNDS) {
      return false;
    }
    const int* row = Row(tOrigin);
    edgeIndex = row[E12] == tAdjacent   ? E12
                : row[E23] == tAdjacent ? E23
                : row[E31] == tAdjacent ? E31
                                        : 0;
    return edgeIndex != 0;
  }

 private:
  /// RestoreDelauneyTriangulation(p, t1, t2, t3) given the three rows' E23 neighbours.
  void FlipAround(int p, int t1, int opposite1, int t2, int opposite2, int t3, int opposite3);
  /// Inserts one point by walking from `startRow`; returns the row to start the next walk from.
  int LocateAndInsert(const TriangulationPoint& point, int startRow, int& lastRow);
  /// The row holding p by a walk from `startRow` that tests the edges in a pseudo-random order,
  /// in double precision; -1 when it does not arrive within `maxSteps` or falls off the table.
  int LocateStochastically(const platform::Vector2& p, int startRow, int maxSteps) const;
  /// The body of SwapQuadDiagonalIfNeeded, inlined into the flip loop (defined in the .cpp, the
  /// only place that uses it): the flips are most of the cost of a triangulation.
  /// Works on the raw table and coordinates so the loop keeps them in registers.
  [[gnu::always_inline]] static inline bool SwapIfNeeded(int* table, const platform::Vector2* coords,
                                                         int p, int t1, int t2, int& t3, int& t4);

  std::vector<platform::Vector2> coords_;  ///< packed copy of the points' coordinates
  /// Ints of `triangulation` before row 0, which puts row 0 on a cache-line boundary (a copy of
  /// the triangulator keeps the offset and stays correct, only perhaps not aligned).
  int tableOffset_ = 0;
  int usedRowCount_ = 0;
  bool degenerateScale_ = false;
  std::vector<std::pair<int, int>> flipStack_;
  static constexpr long long kWorkPerPoint = 16;
  long long walkLeft_ = 0;  ///< walk steps left for the remaining insertions
  long long flipLeft_ = 0;  ///< flips left for the remaining insertions  ///< (triangle, opposite) pairs awaiting a flip test
};

}  // namespace fracture
