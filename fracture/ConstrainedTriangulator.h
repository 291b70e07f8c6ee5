#pragma once
// Constrained Delaunay triangulation of a cut face: the Delaunay triangulation of the points, every
// constraint edge forced in by swapping the diagonals it crosses, the Delaunay condition restored
// around the forced edges, and only the triangles on the inner side of the outline kept (a flood
// fill from the constraint edges), which leaves holes open.
//
// Above kLargeTriangulationInput points (LargeInputOrder.h) two faster routes to a constrained
// Delaunay triangulation of the same outline take over: first the points in the order the
// constraints name them with each constraint inserted right after its ends
// (ConstrainedTriangulatorAlongOutline.cpp), and where that gives up, the randomised insertion
// order with each constraint's crossed region refilled in one go
// (ConstrainedTriangulatorCavity.cpp). Both mark the constraint edges in the table's rows, which
// the final fill reads.
//
// Orientation: triangles are clockwise in the projection frame, so the kept region lies to the
// right of every constraint direction v1 -> v2. An outline that runs the other way discards its
// inside; a hole whose outline runs opposite to the outer one stays open.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fracture/EdgeConstraint.h"
#include "fracture/Triangulator.h"

namespace fracture {

class ConstrainedTriangulator : public Triangulator {
 public:
  /// Two triangles t1 and t2 sharing an edge, seen as a quadrilateral q1 -> q3 -> q2 -> q4 whose
  /// current diagonal is q1-q2 (in t1's order) and whose other diagonal is q3-q4.
  struct Quad {
    int q1 = 0;   ///< start of the shared edge in t1's order
    int q2 = 0;   ///< end of the shared edge in t1's order
    int q3 = 0;   ///< corner of t2 opposite the shared edge
    int q4 = 0;   ///< corner of t1 opposite the shared edge
    int t1 = 0;
    int t2 = 0;
    int t1L = 0;  ///< t1's neighbour across q4 -> q1
    int t1R = 0;  ///< t1's neighbour across q2 -> q4
    int t2L = 0;  ///< t2's neighbour across q1 -> q3
    int t2R = 0;  ///< t2's neighbour across q3 -> q2

    /// "T{t1}/T{t2} (V{q1},V{q2},V{q3},V{q4})".
    std::string ToString() const;
  };

  /// `constraintList` (indices into `inputPoints`) is held by reference, not copied, and must
  /// outlive the triangulator. Its records are read for their vertex pairs; the swap bookkeeping
  /// only changes records whose triangle fields name swapped triangles, so records made with the
  /// two-index constructor stay as they are.
  ConstrainedTriangulator(std::span<const MeshVertex> inputPoints,
                          std::vector<EdgeConstraint>& constraintList,
                          const platform::Vector3& planeNormal);

  /// Triangles on the inner side of the constraints (all Delaunay triangles when there are no
  /// constraints), clockwise, in ascending row order. Constraints with v1 = v2 are skipped;
  /// constraints naming a point outside the input are ignored. Points with a coordinate that is
  /// not finite are left out (with a warning, see logWarnings).
  std::vector<int> Triangulate() override;

  /// After Triangulate: true when every constraint (with two distinct ends inside the input) is
  /// an edge of a kept triangle, on the triangle's kept side, and the work budget was not spent.
  /// False for an empty result, and for outlines that cross themselves, pass through one of
  /// their own points, run the wrong way round, or name a point the insertion left out (one with
  /// a coordinate that is not finite among them); the kept triangles may then leak across or
  /// miss part of the outline.
  bool ConstraintsPresent() const { return constraintsPresent_; }
  /// After Triangulate: true when every constraint is an edge of the triangulation, whichever
  /// side the fill kept: unlike ConstraintsPresent, an outline wound the wrong way round (or with
  /// loops that run the other way) still counts, since its edges are all there for a fill that
  /// follows the outline's own winding. False when the points enclose nothing.
  bool ConstraintsInTriangulation() const { return constraintsInTriangulation_; }
  /// After Triangulate: every triangle of the table that does not touch the super triangle,
  /// whether the fill kept it or not (three point indices each, clockwise, in row order).
  std::vector<int> TrianglesInsideSuperTriangle() const;
  /// After Triangulate: whether forcing the constraints in ran out of its work budget (outlines
  /// that cross themselves trade edges back and forth until it does).
  bool WorkBudgetSpent() const { return budgetExhausted_; }
  /// After Triangulate: whether the large-input route along the constraints made the result
  /// (false for small inputs and when that route gave up for the randomised one).
  bool TriangulatedAlongConstraints() const { return alongConstraints_; }
  /// Points that the insertion placed in the triangulation (the rest were left out).
  int InsertedPointCount() const { return (UsedRowCount() - 1) / 2; }
  /// Whether a walk that cannot reach a constraint's end, and points left out for coordinates
  /// that are not finite, log a warning (once per triangulation each). Callers that report
  /// failures their own way turn it off.
  bool logWarnings = true;

 protected:
  /// A FIFO of tracked edges that keeps its storage between constraints.
  class EdgeQueue {
   public:
    bool Empty() const { return head_ == items_.size(); }
    int Size() const { return static_cast<int>(items_.size() - head_); }
    void Clear() { items_.clear(), head_ = 0; }
    void Enqueue(const EdgeConstraint& edge) { items_.push_back(edge); }
    EdgeConstraint Dequeue();
    std::span<EdgeConstraint> Items() { return {items_.data() + head_, items_.size() - head_}; }

   private:
    std::vector<EdgeConstraint> items_;
    std::size_t head_ = 0;
  };

  // Per edge column: vertex columns where the edge starts and ends, the opposite vertex column,
  // and the following and preceding edge columns. Entries 0-2 are never read.
  static constexpr int edgeVertex1[kColumns] = {0, 0, 0, V1, V2, V3};
  static constexpr int edgeVertex2[kColumns] = {0, 0, 0, V2, V3, V1};
  static constexpr int oppositePoint[kColumns] = {0, 0, 0, V3, V1, V2};
  static constexpr int nextEdge[kColumns] = {0, 0, 0, E23, E31, E12};
  static constexpr int previousEdge[kColumns] = {0, 0, 0, E31, E12, E23};
  /// Per corner column (V1..V3): the following and the preceding corner column.
  static constexpr int kNextCorner[3] = {V2, V3, V1};
  static constexpr int kPreviousCorner[3] = {V3, V1, V2};

  void ApplyConstraints();
  /// Resets the shared budget and the state of inserting constraints (see the .cpp).
  void StartConstraintWork(bool markConstraints);
  /// Fills `intersectingEdges` with the triangle edges the constraint crosses, from v1 to v2.
  void FindIntersectingEdges(const EdgeConstraint& constraint, const std::vector<int>& pointTriangles,
                             EdgeQueue& intersectingEdges);
  bool FindStartingEdge(const std::vector<int>& pointTriangles, const EdgeConstraint& constraint,
                        EdgeConstraint& startingEdge);
  void RemoveIntersectingEdges(const EdgeConstraint& constraint, EdgeQueue& intersectingEdges);
  void RestoreConstrainedDelauneyTriangulation(const EdgeConstraint& constraint,
                                               std::vector<EdgeConstraint>& newEdges);
  void DiscardTrianglesViolatingConstraints();
  bool TriangleContainsConstraint(int t, const EdgeConstraint& constraint) const;
  bool EdgeConstraintIntersectsTriangle(int t, const EdgeConstraint& constraint,
                                        int& intersectingEdgeIndex) const;
  bool FindQuadFromSharedEdge(int t1, int t1SharedEdge, Quad& quad) const;
  /// Replaces diagonal q1-q2 by q3-q4 and keeps the tracked edges of the three collections (the
  /// queue, the list, the caller's constraints; any may be null) valid.
  void SwapQuadDiagonal(const Quad& quad, EdgeQueue* edges1, std::vector<EdgeConstraint>* edges2,
                        std::vector<EdgeConstraint>* edges3);
  static void UpdateEdgesAfterSwap(std::span<EdgeConstraint> edges, int t1, int t2, int t1L,
                                   int t1R, int t2L, int t2R);

  const std::vector<int>& VertexTriangles() const { return vertexTriangles; }

 private:
  /// Triangulate before the check of the result against the constraints.
  std::vector<int> TriangulateAndFill();
  /// Whether the finite points, in the projection frame, all lie on one line (exactly).
  bool AllPointsOnOneLine() const;
  /// Whether every usable constraint is a directed edge of one of `triangles` (false for none).
  bool KeptTrianglesHoldEveryConstraint(const std::vector<int>& triangles);
  bool IsUsableConstraint(const EdgeConstraint& constraint) const;
  /// Sets constraintsPresent_ (after ApplyConstraints).
  void CheckConstraintsPresent();
  /// Takes `units` from the work budget; false once it is spent.
  bool SpendWork(long long units);
  static constexpr long long kWorkPerItem = 16;
  /// The first large-input route (ConstrainedTriangulatorAlongOutline.cpp): inserts the points
  /// in the order the constraints name them and each constraint right after its ends, keeping the
  /// table a constrained Delaunay triangulation with every constraint marked. False when it gives
  /// up (a point it cannot place, that lies on a constraint or on another point, a constraint
  /// that does not go in, far more flips than points, as points along a smooth curve or a long
  /// straight run cause, or far more walk steps, as constraints that do not follow one another
  /// cause); the table must then be reset for the randomised route.
  bool TriangulateAlongConstraints();
  /// Inserts point p by a walk from row `start` (set to a row holding p afterwards), splitting
  /// its triangle and flipping without swapping marked edges. False when the route gives up.
  bool InsertPointKeepingConstraints(int p, int& start);
  /// FlipAround that never swaps a marked edge and moves the marks with the edges.
  bool FlipKeepingConstraints(int p, int t1, int opposite1, int t2, int opposite2, int t3, int opposite3);
  /// Empties the table back to the super triangle alone.
  void ResetTable();
  std::vector<std::pair<int, int>> markedFlipStack_;
  long long flipsLeft_ = 0;  ///< flips TriangulateAlongConstraints may still make
  long long stepsLeft_ = 0;  ///< walk steps it may still take
  bool alongConstraints_ = false;
  /// The large-input constraint insertion (ConstrainedTriangulatorCavity.cpp): walks from v1 to
  /// v2 collecting the triangles the constraint crosses and the polygons they leave on either
  /// side, then fills the two polygons with their constrained Delaunay triangulations in the same
  /// rows. True when the constraint is an edge afterwards (or was already); false, with nothing
  /// changed, when a point lies on the constraint or the walk cannot be completed; the caller then
  /// swaps edges as for small inputs.
  bool InsertConstraintByCavity(const EdgeConstraint& constraint);
  /// The filling part of InsertConstraintByCavity, once the polygons are known.
  void FillCavity();
  /// DiscardTrianglesViolatingConstraints and DiscardTrianglesWithSuperTriangleVertices from the
  /// marks of the large-input insertion: the same flood fill, reading each row's mark column
  /// instead of looking its edges up.
  void KeepTrianglesInsideMarkedConstraints();
  /// Column of a row, on the large-input path, with one bit per edge column (E12 = bit 0) set
  /// when that edge, in the row's direction, is a constraint. The point insertion leaves it 0.
  static constexpr int kConstraintMarks = kColumns;
  static_assert(kConstraintMarks < kRowStride);
  /// True while the marks name every constraint edge of the table: every constraint so far went
  /// in by InsertConstraintByCavity, or by swapping followed by RemarkAfterSwaps.
  bool markedConstraints_ = false;
  /// Whether some constraint went in by swapping (the swaps do not respect earlier constraints).
  bool swappedConstraints_ = false;
  /// After a constraint went in by swapping on the large-input path: sets the marks of the rows
  /// in cavityRows_ (those the swaps may have rewritten) from the constraint index, and clears
  /// markedConstraints_ when the constraint is not an edge of the table.
  void RemarkAfterSwaps(const EdgeConstraint& constraint);
  /// A polygon range to fill: its base edge, the row the triangle on it gets, and the row on the
  /// other side of the base.
  struct CavityRange {
    int first, last;  ///< polygon places of the base edge
    int row;
    int parent;
  };
  // Scratch storage of InsertConstraintByCavity, kept between constraints.
  std::vector<int> cavityRows_;                ///< the crossed rows, from v1 to v2
  std::vector<int> cavityLeft_, cavityRight_;  ///< v1, the points on one side in order, v2
  std::vector<int> cavityOuter_[2];  ///< per side: the row beyond each polygon edge (-1 for none)
  std::vector<int> cavityMarks_[2];  ///< per side: 1 when the polygon edge is a constraint
  std::vector<CavityRange> cavityStack_;
  /// Starts a new round of visit marks (clearing every flag at once).
  void ClearVisited();
  bool IsVisited(int row) const { return visited[row] == visitMark_; }
  void MarkVisited(int row) { visited[row] = visitMark_; }
  bool CrossesConstraint(const EdgeConstraint& constraint, int from, int to) const;
  /// Is the directed pair (from, to) one of the constraints? Reads the index built by
  /// BuildConstraintIndex.
  bool IsConstraintEdge(int from, int to) const;
  void BuildConstraintIndex();
  /// Updates the caller's records that carry triangle fields (the only ones a swap can change).
  void UpdateCallerEdgesAfterSwap(const Quad& quad);
  /// UpdateEdgesAfterSwap for `count` records from `edges` on, with the swapped quad's rows.
  static void ApplySwapToRecords(EdgeConstraint* edges, std::size_t count, const Quad& quad);
  /// The corners of the quad around tracked edge (t1, column k1 + E12), read before deciding on
  /// a swap; the neighbours are read only when it happens.
  struct QuadCorners {
    const int* row1;
    const int* row2;
    int t1, t2;
    int k1, k2;  ///< corner columns where the shared edge starts in t1 and in t2
    int q1, q2, q3, q4;
  };
  /// FindQuadFromSharedEdge on a raw table of `usedRows` rows.
  static bool QuadAt(const int* table, int usedRows, int t1, int t1SharedEdge, Quad& quad);
  /// The corner part of QuadAt (false where QuadAt fails).
  static bool FindCorners(const int* table, int usedRows, int t1, int t1SharedEdge,
                          QuadCorners& corners);
  static Quad WholeQuad(const QuadCorners& corners);
  /// SwapRows on the quad of `corners`; returns that quad for the bookkeeping.
  static Quad SwapCorners(int* table, int* pointTriangles, const QuadCorners& corners);
  /// The table part of SwapQuadDiagonal: the two rows, their outer neighbours and the
  /// point-to-triangle entries.
  static void SwapRows(int* table, int* pointTriangles, const Quad& quad);
  /// UpdateAdjacency (the first column of t naming tOld gets tNew; nothing when t is -1).
  static void Relink(int* table, int t, int tOld, int tNew);
  /// CrossesConstraint on raw coordinates.
  static bool Crosses(const platform::Vector2* coords, const EdgeConstraint& constraint, int from,
                      int to);

  std::vector<EdgeConstraint>* constraints;  ///< the caller's list, held by reference
  std::vector<int> vertexTriangles;          ///< per point, the row of one triangle containing it
  /// Per row: the round in which it was last visited. A new round replaces clearing every flag
  /// for each constraint, which would cost a full pass over the table per constraint.
  std::vector<unsigned> visited;
  unsigned visitMark_ = 0;

  EdgeQueue intersectingEdges_;
  std::vector<EdgeConstraint> newEdges_;
  std::vector<EdgeConstraint> ring_;  ///< the queue of RemoveIntersectingEdges, as a ring
  std::vector<int> trackedCallerEdges_;  ///< indices of caller records with triangle fields set
  std::vector<int> constraintStart_;     ///< per point: first entry of its ends in constraintEnd_
  std::vector<int> constraintEnd_;       ///< ends of the directed constraints, grouped by start
  std::vector<int> fillStack_;
  long long workLeft_ = 0;
  bool budgetExhausted_ = false;
  bool constraintsPresent_ = true;
  bool constraintsInTriangulation_ = true;
  bool constraintIndexBuilt_ = false;  ///< the index stays valid: constraints' ends never change
  int failedWalks_ = 0;
};

}  // namespace fracture
