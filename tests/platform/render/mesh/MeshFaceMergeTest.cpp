#include "platform/render/MeshFaceMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

struct Sheet {
  std::vector<Vector3> positions;
  std::vector<int> triangles;
  std::vector<Vector3> normals;  ///< empty: every vertex +z
};

Mesh MeshOf(const Sheet& sheet) {
  Mesh mesh;
  mesh.SetVertices(sheet.positions);
  mesh.SetNormals(sheet.normals.empty() ? std::vector<Vector3>(sheet.positions.size(), Vector3(0, 0, 1))
                                        : sheet.normals);
  mesh.SetTriangles(sheet.triangles, 0);
  mesh.RecalculateBounds();
  return mesh;
}

// Sum of the triangles' area vectors: the covered area and its facing.
Vector3 AreaVector(const Mesh& mesh) {
  const std::vector<Vector3> p = mesh.GetVertices();
  const std::vector<int> t = mesh.GetTriangles(0);
  Vector3 sum(0.0f);
  for (size_t i = 0; i < t.size(); i += 3)
    sum += glm::cross(p[static_cast<size_t>(t[i + 1])] - p[static_cast<size_t>(t[i])],
                      p[static_cast<size_t>(t[i + 2])] - p[static_cast<size_t>(t[i])]) * 0.5f;
  return sum;
}

// A 2 x 1 rectangle in z = 0 facing +z, cut as a slicer leaves it: triangles around a point in
// its middle, a point along its bottom edge (where a neighbouring face has a vertex too) and a
// duplicate corner.
Sheet SlicedRectangle() {
  return {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {1, 0.5f, 0}, {2, 1, 0}},
          {0, 1, 5, 1, 2, 5, 2, 3, 5, 5, 6, 4, 5, 4, 0},
          {}};
}

TEST(MeshFaceMerge, SlicedFlatFaceBecomesFanOverItsCorners) {
  Mesh mesh = MeshOf(SlicedRectangle());
  const Bounds before = mesh.GetBounds();
  const Vector3 area = AreaVector(mesh);
  EXPECT_EQ(MergeFlatFaces(mesh), 3);
  const std::vector<int> merged = mesh.GetTriangles(0);
  ASSERT_EQ(merged.size(), 6u);
  EXPECT_NEAR(AreaVector(mesh).z, area.z, 1e-5f);  // same cover, still facing +z
  EXPECT_NEAR(AreaVector(mesh).z, 2.0f, 1e-5f);
  EXPECT_EQ(std::count(merged.begin(), merged.end(), 5), 0) << "the middle point is gone";
  EXPECT_EQ(mesh.VertexCount(), 7);  // vertices and bounds as they were
  EXPECT_EQ(mesh.GetBounds().center, before.center);
  EXPECT_EQ(mesh.GetBounds().extents, before.extents);
  EXPECT_EQ(MergeFlatFaces(mesh), 0);  // nothing left to merge
}

TEST(MeshFaceMerge, AnEdgeKeepsAPointWhereANeighbourHasAVertex) {
  // A wall under the bottom edge, one triangle meeting the edge's middle point: the merged
  // rectangle keeps that point, or the wall's vertex would meet the middle of its edge (a crack).
  Sheet sheet = SlicedRectangle();
  sheet.positions.push_back({1, 0, -1});
  sheet.triangles.insert(sheet.triangles.end(), {0, 7, 1});
  Mesh mesh = MeshOf(sheet);
  EXPECT_EQ(MergeFlatFaces(mesh), 2);
  const std::vector<int> merged = mesh.GetTriangles(0);
  EXPECT_EQ(merged.size(), 12u);
  EXPECT_EQ(std::count(merged.begin(), merged.end(), 1), 2) << "in the wall and in the fan";
  EXPECT_EQ(std::count(merged.begin(), merged.end(), 5), 0);
}

Sheet ShadedApartRectangle() {
  // The rectangle with one copy of a corner shaded another way (a smoothed edge): the triangle
  // with that copy keeps its own shading, and the rest no longer fills the outline.
  Sheet sheet = SlicedRectangle();
  sheet.normals.assign(sheet.positions.size(), Vector3(0, 0, 1));
  sheet.normals[6] = Vector3(0, 0.6f, 0.8f);
  return sheet;
}

TEST(MeshFaceMerge, KeepsWhatAFanCannotDrawTheSame) {
  const struct {
    const char* what;
    Sheet sheet;
    int removed;
  } cases[] = {
      // An L: its outline is not convex, a fan over its hull would fill the notch.
      {"concave face",
       {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
        {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5},
        {}},
       0},
      // Two squares in one plane with a gap between them, one cut in slivers: a fan over both
      // would fill the gap (a face is merged only as a whole plane's triangles).
      {"apart in one plane",
       {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}, {0.5f, 0, 0}},
        {0, 8, 2, 8, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7},
        {}},
       0},
      {"shaded apart", ShadedApartRectangle(), 0},
  };
  for (const auto& c : cases) {
    Mesh mesh = MeshOf(c.sheet);
    const Vector3 area = AreaVector(mesh);
    EXPECT_EQ(MergeFlatFaces(mesh), c.removed) << c.what;
    EXPECT_EQ(mesh.GetTriangles(0).size(), c.sheet.triangles.size() - 3u * static_cast<size_t>(c.removed)) << c.what;
    EXPECT_NEAR(glm::length(AreaVector(mesh) - area), 0.0f, 1e-5f) << c.what;
  }
}

TEST(MeshFaceMerge, MergesEachSubmeshOnItsOwn) {
  // The rectangle's slivers in submesh 0, one more triangle of the same plane in submesh 1 (a cut
  // face's material): submesh 1 stays, submesh 0 merges.
  Mesh mesh = MeshOf(SlicedRectangle());
  mesh.SetSubMeshCount(2);
  mesh.SetTriangles(SlicedRectangle().triangles, 0);
  mesh.SetTriangles(std::vector<int>{0, 2, 3}, 1);
  EXPECT_EQ(MergeFlatFaces(mesh), 3);
  EXPECT_EQ(mesh.GetTriangles(0).size(), 6u);
  EXPECT_EQ(mesh.GetTriangles(1), (std::vector<int>{0, 2, 3}));
}

}  // namespace
}  // namespace platform
