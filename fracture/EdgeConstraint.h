#pragma once
// The edge record that carries a cut face's outline from the slicer, through the fragment data, to
// the constrained triangulator, which also uses it to track edges of its triangle table.

#include <cstddef>
#include <functional>
#include <string>

namespace fracture {

/// An edge v1 -> v2 between two point indices, optionally with the rows of the two triangles that
/// share it. Equality is undirected: a -> b equals b -> a, whatever the triangle fields.
class EdgeConstraint {
 public:
  int v1 = -1;     ///< first point index (start of the edge)
  int v2 = -1;     ///< second point index (end of the edge)
  int t1 = -1;     ///< triangle-table row on the tracked side, -1 when not set
  int t2 = -1;     ///< triangle-table row on the other side, -1 when not set
  int t1Edge = 0;  ///< column (E12, E23 or E31) of t1 that holds this edge, 0 when not set

  /// An edge without triangles (t1 = t2 = -1, t1Edge = 0), as the slicer makes them.
  EdgeConstraint(int start, int end) : v1(start), v2(end) {}
  EdgeConstraint(int start, int end, int triangle1, int triangle2, int edge1)
      : v1(start), v2(end), t1(triangle1), t2(triangle2), t1Edge(edge1) {}

  bool Equals(const EdgeConstraint& other) const {
    return (v1 == other.v1 && v2 == other.v2) || (v1 == other.v2 && v2 == other.v1);
  }
  bool operator==(const EdgeConstraint& other) const { return Equals(other); }

  /// Hash of (v1, v2) plus hash of (v2, v1), so that both directions hash alike.
  int GetHashCode() const;
  /// "Edge: T{t1}->T{t2} (V{v1}->V{v2})".
  std::string ToString() const;
};

}  // namespace fracture

template <>
struct std::hash<fracture::EdgeConstraint> {
  std::size_t operator()(const fracture::EdgeConstraint& edge) const noexcept {
    return static_cast<std::size_t>(static_cast<unsigned>(edge.GetHashCode()));
  }
};
