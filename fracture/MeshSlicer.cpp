#include "fracture/MeshSlicer.h"

#include <algorithm>
#include <cmath>

#include "fracture/ConstrainedTriangulator.h"
#include "fracture/MathUtils.h"

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;

std::size_t At(int index) { return static_cast<std::size_t>(index); }

const MeshVertex& CombinedVertex(const FragmentData& data, int index) {
  const int surfaceCount = static_cast<int>(data.Vertices.size());
  return index < surfaceCount ? data.Vertices[At(index)] : data.CutVertices[At(index - surfaceCount)];
}

float SignedPlaneDistance(const Vector3& p, const Vector3& n, const Vector3& o) {
  return n.x * (p.x - o.x) + n.y * (p.y - o.y) + n.z * (p.z - o.z);
}

Vector3 NormalizeOrZero(const Vector3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.00001f ? v / length : Vector3(0.0f);
}

// The crossing of edge a -> b, whose ends the side test put on different sides of the plane, so
// the crossing exists. LinePlaneIntersection still rejects it when rounding pushes the parameter
// just outside 0..1 (an end on the plane) or when the edge or the normal is below its tolerance;
// dropping the triangle then would leave a hole in both halves, so the parameter is clamped.
void EdgeCrossing(const Vector3& a, const Vector3& b, const Vector3& n, const Vector3& o,
                  Vector3& x, float& s) {
  if (MathUtils::LinePlaneIntersection(a, b, n, o, x, s)) return;
  const float raw = glm::dot(n, o - a) / glm::dot(n, b - a);
  s = std::isnan(raw) ? 0.0f : std::clamp(raw, 0.0f, 1.0f);
  x = a + (b - a) * s;
}


// A triangulated cap: three cut-vertex indices per triangle, and per cut vertex its offset from
// the lower-left corner of the outline's rectangle in the projection frame (object-space units).
struct Cap {
  std::vector<int> triangles;
  std::vector<Vector2> offsets;
};

constexpr std::size_t kCapAttempts = 4;

// Triangulates the outline with the point list rotated by `shift` (point i goes in at position
// (i - shift) mod n) and maps the result back to the caller's numbering.
Cap TriangulateCap(const std::vector<MeshVertex>& points, std::vector<EdgeConstraint>& outline,
                   const Vector3& normal, std::size_t shift) {
  const std::size_t n = points.size();
  Cap cap;
  cap.offsets.resize(n);
  const auto read = [&](ConstrainedTriangulator& triangulator, const auto& original) {
    cap.triangles = triangulator.Triangulate();
    for (int& index : cap.triangles) index = original(index);
    const float scale = triangulator.normalizationScaleFactor;
    for (std::size_t j = 0; j < n; ++j) {
      cap.offsets[At(original(static_cast<int>(j)))] = scale * triangulator.points[j].coords;
    }
  };
  if (shift == 0) {
    ConstrainedTriangulator triangulator(points, outline, normal);
    read(triangulator, [](int j) { return j; });
    return cap;
  }
  const auto rotated = [&](int i) { return static_cast<int>((At(i) + n - shift) % n); };
  const auto original = [&](int j) { return static_cast<int>((At(j) + shift) % n); };
  std::vector<MeshVertex> rotatedPoints(n);
  for (std::size_t i = 0; i < n; ++i) rotatedPoints[At(rotated(static_cast<int>(i)))] = points[i];
  std::vector<EdgeConstraint> rotatedOutline;
  rotatedOutline.reserve(outline.size());
  for (const EdgeConstraint& edge : outline) {
    rotatedOutline.emplace_back(rotated(edge.v1), rotated(edge.v2));
  }
  ConstrainedTriangulator triangulator(rotatedPoints, rotatedOutline, normal);
  read(triangulator, original);
  return cap;
}

// Does the cap use both ends of every outline edge that has two distinct ends?
bool CoversOutline(const Cap& cap, const std::vector<EdgeConstraint>& outline) {
  std::vector<char> used(cap.offsets.size(), 0);
  for (int index : cap.triangles) used[At(index)] = 1;
  return std::all_of(outline.begin(), outline.end(), [&](const EdgeConstraint& edge) {
    return edge.v1 == edge.v2 || (used[At(edge.v1)] && used[At(edge.v2)]);
  });
}

}  // namespace

void MeshSlicer::Slice(const FragmentData& meshData, const Vector3& sliceNormal,
                       const Vector3& sliceOrigin, const Vector2& textureScale,
                       const Vector2& textureOffset, FragmentData& topSlice,
                       FragmentData& bottomSlice) {
  topSlice = FragmentData(meshData.vertexCount(), meshData.triangleCount());
  bottomSlice = FragmentData(meshData.vertexCount(), meshData.triangleCount());

  std::vector<bool> side(At(meshData.vertexCount()));
  const auto distribute = [&](const MeshVertex& vertex, int index) {
    const bool top = SignedPlaneDistance(vertex.position, sliceNormal, sliceOrigin) >= 0.0f;
    side[At(index)] = top;
    (top ? topSlice : bottomSlice).AddMappedVertex(vertex, index);
  };
  const int surfaceCount = static_cast<int>(meshData.Vertices.size());
  for (int i = 0; i < surfaceCount; ++i) distribute(meshData.Vertices[At(i)], i);
  // An earlier cap's vertices become ordinary vertices of the halves and keep its normal and uv.
  for (std::size_t j = 0; j < meshData.CutVertices.size(); ++j) {
    distribute(meshData.CutVertices[j], surfaceCount + static_cast<int>(j));
  }

  SplitTriangles(meshData, topSlice, bottomSlice, sliceNormal, sliceOrigin, side,
                 SlicedMeshSubmesh::Default);
  SplitTriangles(meshData, topSlice, bottomSlice, sliceNormal, sliceOrigin, side,
                 SlicedMeshSubmesh::CutFace);
  FillCutFaces(topSlice, bottomSlice, -sliceNormal, textureScale, textureOffset);
}

void MeshSlicer::SplitTriangles(const FragmentData& meshData, FragmentData& topSlice,
                                FragmentData& bottomSlice, const Vector3& sliceNormal,
                                const Vector3& sliceOrigin, const std::vector<bool>& side,
                                SlicedMeshSubmesh subMesh) {
  const std::vector<int>& indices = meshData.Triangles[At(static_cast<int>(subMesh))];
  const auto split = [&](int v1, int v2, int v3, bool v3Below) {
    SplitTriangle(v1, v2, v3, sliceNormal, sliceOrigin, meshData, topSlice, bottomSlice, subMesh,
                  v3Below);
  };
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    const bool ta = side[At(a)], tb = side[At(b)], tc = side[At(c)];
    // Each split rotates the triangle cyclically so that the lone vertex comes third.
    if (ta && tb && tc) {
      topSlice.AddMappedTriangle(a, b, c, subMesh);
    } else if (!ta && !tb && !tc) {
      bottomSlice.AddMappedTriangle(a, b, c, subMesh);
    } else if (ta && tb) {
      split(a, b, c, true);
    } else if (ta && tc) {
      split(c, a, b, true);
    } else if (tb && tc) {
      split(b, c, a, true);
    } else if (tc) {
      split(a, b, c, false);
    } else if (tb) {
      split(c, a, b, false);
    } else {
      split(b, c, a, false);
    }
  }
}

void MeshSlicer::SplitTriangle(int v1_idx, int v2_idx, int v3_idx, const Vector3& sliceNormal,
                               const Vector3& sliceOrigin, const FragmentData& meshData,
                               FragmentData& topSlice, FragmentData& bottomSlice,
                               SlicedMeshSubmesh subMesh, bool v3BelowCutPlane) {
  const MeshVertex& a = CombinedVertex(meshData, v1_idx);
  const MeshVertex& b = CombinedVertex(meshData, v2_idx);
  const MeshVertex& c = CombinedVertex(meshData, v3_idx);

  // The two triangles that share an edge may see it from opposite ends (the lone vertex of one
  // is the far end for the other). Computed from whichever end came first, the crossing differs in
  // rounding, by more than the weld tolerance on edges nearly parallel to the plane, and the
  // outline then falls apart. So every edge is intersected from its top end; s still runs from
  // the outside vertex towards the lone one.
  const auto crossing = [&](const MeshVertex& outside, Vector3& x, float& s) {
    if (v3BelowCutPlane) {
      EdgeCrossing(outside.position, c.position, sliceNormal, sliceOrigin, x, s);
    } else {
      float fromTop = 0.0f;
      EdgeCrossing(c.position, outside.position, sliceNormal, sliceOrigin, x, fromTop);
      s = 1.0f - fromTop;
    }
  };
  Vector3 x1, x2;
  float s1 = 0.0f, s2 = 0.0f;
  crossing(a, x1, s1);
  crossing(b, x2, s2);

  // Attributes run from the outside vertex towards the lone one.
  const Vector3 n1 = NormalizeOrZero(a.normal + (c.normal - a.normal) * s1);
  const Vector3 n2 = NormalizeOrZero(b.normal + (c.normal - b.normal) * s2);
  const Vector2 uv1 = a.uv + (c.uv - a.uv) * s1;
  const Vector2 uv2 = b.uv + (c.uv - b.uv) * s2;

  topSlice.AddCutFaceVertex(x1, n1, uv1);
  topSlice.AddCutFaceVertex(x2, n2, uv2);
  bottomSlice.AddCutFaceVertex(x1, n1, uv1);
  bottomSlice.AddCutFaceVertex(x2, n2, uv2);

  // Both halves got the two points last, so the same offsets address them in either half.
  const int topP2 = static_cast<int>(topSlice.Vertices.size()) - 1, topP1 = topP2 - 1;
  const int bottomP2 = static_cast<int>(bottomSlice.Vertices.size()) - 1, bottomP1 = bottomP2 - 1;
  const int topQ2 = static_cast<int>(topSlice.CutVertices.size()) - 1, topQ1 = topQ2 - 1;
  const int bottomQ2 = static_cast<int>(bottomSlice.CutVertices.size()) - 1,
            bottomQ1 = bottomQ2 - 1;
  const std::vector<int>& mapT = topSlice.IndexMap;
  const std::vector<int>& mapB = bottomSlice.IndexMap;

  if (v3BelowCutPlane) {
    topSlice.AddTriangle(topP2, topP1, mapT[At(v2_idx)], subMesh);
    topSlice.AddTriangle(topP1, mapT[At(v1_idx)], mapT[At(v2_idx)], subMesh);
    bottomSlice.AddTriangle(mapB[At(v3_idx)], bottomP1, bottomP2, subMesh);
    topSlice.Constraints.emplace_back(topQ1, topQ2);
    bottomSlice.Constraints.emplace_back(bottomQ2, bottomQ1);
  } else {
    topSlice.AddTriangle(topP1, topP2, mapT[At(v3_idx)], subMesh);
    bottomSlice.AddTriangle(mapB[At(v1_idx)], mapB[At(v2_idx)], bottomP1, subMesh);
    bottomSlice.AddTriangle(mapB[At(v2_idx)], bottomP2, bottomP1, subMesh);
    topSlice.Constraints.emplace_back(topQ2, topQ1);
    bottomSlice.Constraints.emplace_back(bottomQ1, bottomQ2);
  }
}

void MeshSlicer::FillCutFaces(FragmentData& topSlice, FragmentData& bottomSlice,
                              const Vector3& sliceNormal, const Vector2& textureScale,
                              const Vector2& textureOffset) {
  topSlice.WeldCutFaceVertices();
  const std::size_t cutCount = topSlice.CutVertices.size();
  if (cutCount < 3) return;

  Cap cap = TriangulateCap(topSlice.CutVertices, topSlice.Constraints, sliceNormal, 0);
  // The triangulator's point search can miss a point among nearly collinear ones (where the cut
  // runs through an earlier cap), which leaves a hole in both caps. Another point order gives
  // another projection frame and insertion order; the first order that covers the outline wins.
  for (std::size_t attempt = 1; attempt < kCapAttempts && !CoversOutline(cap, topSlice.Constraints);
       ++attempt) {
    Cap retry = TriangulateCap(topSlice.CutVertices, topSlice.Constraints, sliceNormal,
                               attempt * cutCount / kCapAttempts);
    if (CoversOutline(retry, topSlice.Constraints)) cap = std::move(retry);
  }

  // The bottom half's cut-face list is not welded, so its entry i is generally another point than
  // the top half's welded entry i; it takes that point over, or the bottom cap would not close.
  for (std::size_t i = 0; i < cutCount; ++i) {
    const Vector2 offset = cap.offsets[i];
    const Vector2 uv(textureOffset.x + textureScale.x * offset.x,
                     textureOffset.y + textureScale.y * offset.y);
    const Vector3 position = topSlice.CutVertices[i].position;
    topSlice.CutVertices[i] = MeshVertex(position, sliceNormal, uv);
    bottomSlice.CutVertices[i] = MeshVertex(position, -sliceNormal, uv);
  }

  const std::vector<int>& triangles = cap.triangles;
  if (triangles.empty()) return;
  const int nt = static_cast<int>(topSlice.Vertices.size());
  const int nb = static_cast<int>(bottomSlice.Vertices.size());
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    topSlice.AddTriangle(nt + a, nt + b, nt + c, SlicedMeshSubmesh::CutFace);
    bottomSlice.AddTriangle(nb + a, nb + c, nb + b, SlicedMeshSubmesh::CutFace);
  }
}

}  // namespace fracture
