/*
 * Checks how FragmentData gathers vertices and triangles, welds its cut-face vertices and converts
 * to and from a platform mesh. Data enters through either constructor or the Add methods; the weld
 * then rewrites the cut-face list and the constraint endpoints together, and ToMesh joins both
 * vertex lists into one buffer. Most tests use small hand-made inputs with exact expected lists.
 * The weld is also compared with a simple quadratic scan on generated points, since its result
 * depends on the order of the vertices.
 */
#include "fracture/FragmentData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "fracture/MeshUtils.h"
#include "tests/fracture/FractureTestMeshes.h"

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;

// Takes a submeshCount of 1 to 3 and fills each submesh with one triangle. All five vertices are
// present whatever the count, so vertex 4 at (2,3,4) stretches the bounds even when no triangle
// uses it.
platform::Mesh TwoTriangleMesh(int submeshCount) {
  platform::Mesh mesh;
  mesh.SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 3, 4}});
  mesh.SetNormals(std::vector<Vector3>{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}});
  mesh.SetUVs(std::vector<Vector2>{{0, 0}, {1, 0}, {0, 1}, {0.5f, 0.5f}, {1, 1}});
  mesh.SetSubMeshCount(submeshCount);
  mesh.SetTriangles(std::vector<int>{0, 1, 2}, 0);
  if (submeshCount > 1) mesh.SetTriangles(std::vector<int>{0, 2, 3}, 1);
  if (submeshCount > 2) mesh.SetTriangles(std::vector<int>{1, 3, 4}, 2);
  return mesh;
}

TEST(FragmentDataTest, EmptyConstructionSizesTheIndexMapAndReservesRoom) {
  const FragmentData data(50, 300);
  EXPECT_TRUE(data.Vertices.empty());
  EXPECT_TRUE(data.CutVertices.empty());
  // The map is full size from the start because it is indexed by source vertex. Its filler 0 is
  // also a valid new index, so an entry alone cannot tell an unmapped vertex from one mapped to 0.
  EXPECT_EQ(data.IndexMap, std::vector<int>(50, 0));
  EXPECT_GE(data.Vertices.capacity(), 50u);
  // The cut-face lists are expected to have room for at least a tenth of the main ones: 50 / 10 =
  // 5 vertices and 300 / 10 = 30 indices. The checks are lower bounds because reserve may allocate
  // more.
  EXPECT_GE(data.CutVertices.capacity(), 5u);
  EXPECT_GE(data.Triangles[0].capacity(), 300u);
  EXPECT_GE(data.Triangles[1].capacity(), 30u);
  EXPECT_EQ(data.vertexCount(), 0);
  EXPECT_EQ(data.triangleCount(), 0);
  EXPECT_EQ(data.Bounds.center, Vector3(0.0f));
  EXPECT_EQ(data.Bounds.extents, Vector3(0.0f));
}

TEST(FragmentDataTest, ConstructionFromMeshCopiesVerticesAndTheFirstTwoSubmeshes) {
  struct Case {
    int submeshCount;
    std::vector<int> cutFace;
  };
  for (const Case& c : {Case{1, {}}, Case{2, {0, 2, 3}}, Case{3, {0, 2, 3}}}) {
    SCOPED_TRACE(c.submeshCount);
    const FragmentData data(TwoTriangleMesh(c.submeshCount));
    ASSERT_EQ(data.Vertices.size(), 5u);
    EXPECT_EQ(data.Vertices[3].normal, Vector3(1, 0, 0));
    EXPECT_EQ(data.Vertices[3].uv, Vector2(0.5f, 0.5f));
    EXPECT_TRUE(data.CutVertices.empty());
    EXPECT_EQ(data.Triangles[0], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(data.Triangles[1], c.cutFace);  // a third submesh is not read
    EXPECT_EQ(data.IndexMap, std::vector<int>(5, 0));
    // Bounds are computed at construction: (0,0,0)..(2,3,4).
    EXPECT_EQ(data.Bounds.center, Vector3(1, 1.5f, 2));
    EXPECT_EQ(data.Bounds.size(), Vector3(2, 3, 4));
  }
}

TEST(FragmentDataTest, MeshWithoutNormalsOrUvsReadsThemAsZero) {
  platform::Mesh mesh;
  mesh.SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  mesh.SetTriangles(std::vector<int>{0, 1, 2}, 0);
  const FragmentData data(mesh);
  ASSERT_EQ(data.Vertices.size(), 3u);
  EXPECT_EQ(data.Vertices[1].normal, Vector3(0.0f));
  EXPECT_EQ(data.Vertices[1].uv, Vector2(0.0f));
}

TEST(FragmentDataTest, MeshWhoseSurfaceIsNotATriangleListIsRejected) {
  platform::Mesh mesh = TwoTriangleMesh(1);
  // The descriptor still covers the same three indices, so the topology alone has to cause the
  // exception.
  mesh.SetSubMesh(0, platform::SubMeshDescriptor{0, 3, platform::MeshTopology::Points, 0});
  EXPECT_THROW(FragmentData{mesh}, std::invalid_argument);
}

TEST(FragmentDataTest, CountsAddUpBothListsAndCountIndices) {
  FragmentData data(3, 3);
  data.AddCutFaceVertex({0, 0, 0}, {0, 1, 0}, {0, 0});
  // The corners may repeat here because only the counts matter; the single cut-face vertex can
  // serve as all three.
  data.AddTriangle(0, 0, 0, SlicedMeshSubmesh::Default);
  EXPECT_EQ(data.triangleCount(), 3);  // one triangle is three indices
  EXPECT_EQ(data.vertexCount(), 2);    // the cut-face vertex is in both lists
}

// Vertices must be added before the triangles that use them. Sources 4, 1 and 5 take slots 0, 1
// and 2 in order of arrival, so the source triangle (1, 5, 4) is stored as (1, 2, 0). Sources 0, 2
// and 3 were not added and still read 0, which is the slot of source 4.
TEST(FragmentDataTest, MappedVerticesAndTrianglesTranslateSourceIndices) {
  FragmentData data(6, 6);
  data.AddMappedVertex(MeshVertex(Vector3(5, 0, 0)), 4);
  data.AddMappedVertex(MeshVertex(Vector3(1, 0, 0)), 1);
  data.AddMappedVertex(MeshVertex(Vector3(3, 0, 0)), 5);
  EXPECT_EQ(data.IndexMap, (std::vector<int>{0, 1, 0, 0, 0, 2}));
  data.AddMappedTriangle(1, 5, 4, SlicedMeshSubmesh::CutFace);
  EXPECT_TRUE(data.Triangles[0].empty());
  EXPECT_EQ(data.Triangles[1], (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(data.GetTriangles(1), data.Triangles[1]);
}

TEST(FragmentDataTest, CutFaceVertexGoesToBothLists) {
  FragmentData data(0, 0);
  data.AddCutFaceVertex({1, 2, 3}, {0, 0, 1}, {0.5f, 0.25f});
  ASSERT_EQ(data.Vertices.size(), 1u);
  ASSERT_EQ(data.CutVertices.size(), 1u);
  EXPECT_EQ(data.CutVertices[0].normal, Vector3(0, 0, 1));
  EXPECT_EQ(data.Vertices[0].uv, Vector2(0.5f, 0.25f));
}

TEST(FragmentDataTest, WeldMergesWithinTheToleranceOnly) {
  struct Case {
    float gap;
    std::size_t survivors;
  };
  // The tolerance applies to squared distance: a gap of 1e-6 gives about 1e-12 and merges, while
  // 0.001 gives 1e-6 and does not. The two normals and uvs differ on purpose, as only position
  // decides a weld and the first vertex's attributes survive.
  for (const Case& c : {Case{0.000001f, 1}, Case{0.001f, 2}, Case{0.0f, 1}}) {
    SCOPED_TRACE(c.gap);
    FragmentData data(0, 0);
    data.AddCutFaceVertex({1, 1, 1}, {0, 1, 0}, {0, 0});
    data.AddCutFaceVertex({1 + c.gap, 1, 1}, {1, 0, 0}, {1, 1});
    data.WeldCutFaceVertices();
    EXPECT_EQ(data.CutVertices.size(), c.survivors);
    EXPECT_EQ(data.CutVertices[0].normal, Vector3(0, 1, 0));
    EXPECT_EQ(data.Vertices.size(), 2u);  // the surface list is not touched
  }
}

TEST(FragmentDataTest, WeldKeepsTheFirstOccurrenceAndRenumbersConstraints) {
  FragmentData data(0, 0);
  data.AddCutFaceVertex({0, 0, 0}, {1, 0, 0}, {0.1f, 0.1f});   // 0
  data.AddCutFaceVertex({5, 0, 0}, {0, 1, 0}, {0.2f, 0.2f});   // 1
  data.AddCutFaceVertex({0, 0, 0}, {0, 0, 1}, {0.3f, 0.3f});   // 2 -> 0
  data.AddCutFaceVertex({0, 0, 1e-6f}, {0, 0, 1}, {0.4f, 0.4f});  // 3 -> 0
  data.AddCutFaceVertex({5, 5, 0}, {0, 1, 0}, {0.5f, 0.5f});   // 4 -> 2
  data.Constraints = {EdgeConstraint(0, 1), EdgeConstraint(2, 3), EdgeConstraint(1, 4),
                      EdgeConstraint(2, 3)};
  data.WeldCutFaceVertices();
  ASSERT_EQ(data.CutVertices.size(), 3u);
  EXPECT_EQ(data.CutVertices[0].normal, Vector3(1, 0, 0));
  EXPECT_EQ(data.CutVertices[0].uv, Vector2(0.1f, 0.1f));
  EXPECT_EQ(data.CutVertices[2].position, Vector3(5, 5, 0));
  // The capacity must shrink to the three survivors as well, not stay at the room taken by the
  // five original vertices.
  EXPECT_EQ(data.CutVertices.capacity(), 3u);
  // Degenerate and duplicate constraints stay, in order.
  ASSERT_EQ(data.Constraints.size(), 4u);
  // The old indices 0 to 4 map to 0, 1, 0, 0, 2. Constraint (1, 4) therefore becomes (1, 2), and
  // (2, 3) collapses to (0, 0) both times it occurs.
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 0}, {1, 2}, {0, 0}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(data.Constraints[i].v1, expected[i].first);
    EXPECT_EQ(data.Constraints[i].v2, expected[i].second);
    EXPECT_EQ(data.Constraints[i].t1, -1);
  }
}

// The weld as the literal pairwise scan over the survivors.
void ReferenceWeld(const std::vector<MeshVertex>& cut, std::vector<MeshVertex>& unique,
                   std::vector<int>& remap) {
  unique.clear();
  // -1 marks a vertex that has not matched a survivor yet; the check after the inner loop relies
  // on it.
  remap.assign(cut.size(), -1);
  for (std::size_t i = 0; i < cut.size(); ++i) {
    for (std::size_t j = 0; j < unique.size(); ++j) {
      const Vector3 d = unique[j].position - cut[i].position;
      // 1e-10 is the square of a 1e-5 distance. Comparisons with NaN are false, so a NaN point
      // never merges, and neither do two equal infinite points, since inf - inf is NaN.
      if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) {
        remap[i] = static_cast<int>(j);
        // Stopping here makes the earliest survivor win, even if a later one is nearer. Welds do
        // not chain either: with points at 0, 9e-6 and 18e-6 on one axis, the second joins the
        // first, but the third is compared with the survivor at 0 and stays separate.
        break;
      }
    }
    if (remap[i] < 0) {
      remap[i] = static_cast<int>(unique.size());
      unique.push_back(cut[i]);
    }
  }
}

// Points in clusters around spots near cell borders of any spatial hash (multiples of powers of
// ten), with offsets at, inside and just outside the tolerance, plus a few non-finite ones.
std::vector<Vector3> NearCoincidentPoints(std::mt19937& rng, int count) {
  std::uniform_int_distribution<int> spot(-3, 3);
  std::uniform_int_distribution<int> pick(0, 9);
  const float offsets[] = {0.0f, 3e-6f, 7e-6f, 9.9e-6f, 1.0e-5f, 1.01e-5f, 2e-5f, 5e-5f};
  std::uniform_int_distribution<int> offset(0, 7);
  std::uniform_int_distribution<int> sign(0, 1);
  std::vector<Vector3> points;
  for (int i = 0; i < count; ++i) {
    // About one point in ten is an exact copy of an earlier one.
    if (pick(rng) == 0 && !points.empty()) {
      points.push_back(points[std::uniform_int_distribution<std::size_t>(0, points.size() - 1)(rng)]);
      continue;
    }
    Vector3 p(spot(rng) * 1e-4f, spot(rng) * 1e-4f, spot(rng) * 0.5f);
    for (int axis = 0; axis < 3; ++axis) {
      // Each axis is shifted about half the time, so offsets can combine: 9.9e-6 on two axes is a
      // distance of about 1.4e-5, outside the tolerance although each part is inside.
      if (pick(rng) < 5) p[axis] += (sign(rng) ? 1.0f : -1.0f) * offsets[offset(rng)];
    }
    points.push_back(p);
  }
  // These overwrite fixed slots after the loop, so count must be at least 4 and the copies drawn
  // above are always finite.
  points[1] = Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0);
  points[2] = Vector3(std::numeric_limits<float>::infinity(), 0, 0);
  points[3] = points[2];
  return points;
}

TEST(FragmentDataTest, WeldMatchesThePairwiseScanOnNearCoincidentPoints) {
  // One generator with a fixed seed runs through all the rounds, so each round gets different
  // points while a failure can be repeated.
  std::mt19937 rng(1234);
  for (int round = 0; round < 20; ++round) {
    const std::vector<Vector3> points = NearCoincidentPoints(rng, 400);
    FragmentData data(0, 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
      data.AddCutFaceVertex(points[i], {0, 0, 1}, {static_cast<float>(i), 0});
    }
    // Chaining neighbours makes constraint i reveal the new indices of vertices i and i + 1, so
    // together the constraints expose the whole remapping.
    for (int i = 0; i + 1 < static_cast<int>(points.size()); ++i) data.Constraints.emplace_back(i, i + 1);
    std::vector<MeshVertex> unique;
    std::vector<int> remap;
    // The reference has to run first, because the weld replaces the list it reads.
    ReferenceWeld(data.CutVertices, unique, remap);
    data.WeldCutFaceVertices();

    ASSERT_EQ(data.CutVertices.size(), unique.size());
    ASSERT_LT(unique.size(), points.size());  // the input does contain welds
    for (std::size_t i = 0; i < unique.size(); ++i) {
      // The uv carries the original index: the same vertex survived, not just the same position.
      ASSERT_EQ(std::memcmp(&data.CutVertices[i], &unique[i], sizeof(MeshVertex)), 0) << i;
    }
    for (std::size_t i = 0; i < data.Constraints.size(); ++i) {
      ASSERT_EQ(data.Constraints[i].v1, remap[i]);
      ASSERT_EQ(data.Constraints[i].v2, remap[i + 1]);
    }
  }
}

TEST(FragmentDataTest, BoundsOfNoVerticesAreNegativeInfinite) {
  FragmentData data(0, 0);
  data.AddCutFaceVertex({5, 5, 5}, {0, 0, 1}, {0, 0});
  // AddCutFaceVertex filled both lists, so the surface list has to be emptied by hand.
  data.Vertices.clear();  // cut vertices alone are not visited
  data.CalculateBounds();
  // The centre must be a plain zero although the size is infinite; averaging +inf and -inf would
  // give NaN.
  EXPECT_EQ(data.Bounds.center, Vector3(0.0f));
  const Vector3 size = data.Bounds.size();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_TRUE(std::isinf(size[axis]) && size[axis] < 0.0f);
  }
}

TEST(FragmentDataTest, ToMeshWritesTheVertexImageAndTwoSubmeshes) {
  FragmentData data(0, 0);
  // The lists are assigned directly because AddCutFaceVertex would also put the cut vertex among
  // the surface ones, giving five vertices in the mesh instead of four.
  data.Vertices = {MeshVertex({0, 0, 0}, {0, 0, 1}, {0, 0}), MeshVertex({1, 0, 0}, {0, 0, 1}, {1, 0}),
                   MeshVertex({0, 1, 0}, {0, 0, 1}, {0, 1})};
  data.CutVertices = {MeshVertex({0, 0, 2}, {1, 0, 0}, {0.5f, 0.5f})};
  data.AddTriangle(0, 1, 2, SlicedMeshSubmesh::Default);

  const platform::Mesh mesh = data.ToMesh();
  ASSERT_EQ(mesh.VertexCount(), 4);
  // Eight floats of 4 bytes: three for the position, three for the normal and two for the uv.
  EXPECT_EQ(mesh.GetVertexBufferStride(0), 32);
  EXPECT_EQ(mesh.GetIndexFormat(), platform::IndexFormat::UInt32);
  const auto& attributes = mesh.GetVertexAttributes();
  ASSERT_EQ(attributes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(attributes[i].attribute, MeshUtils::layout[i].attribute);
    EXPECT_EQ(attributes[i].dimension, MeshUtils::layout[i].dimension);
    EXPECT_EQ(attributes[i].offset, MeshUtils::layout[i].offset);
    EXPECT_EQ(attributes[i].stream, 0);
  }
  // The buffer is the records' memory image: Vertices, then CutVertices.
  const auto bytes = mesh.GetVertexBufferData(0);
  ASSERT_EQ(bytes.size(), 4 * sizeof(MeshVertex));
  EXPECT_EQ(std::memcmp(bytes.data(), data.Vertices.data(), 3 * sizeof(MeshVertex)), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 3 * sizeof(MeshVertex), data.CutVertices.data(),
                        sizeof(MeshVertex)),
            0);
  // Two submeshes even without cut-face triangles; the second is empty and starts after the first.
  ASSERT_EQ(mesh.SubMeshCount(), 2);
  EXPECT_EQ(mesh.GetSubMesh(0).indexStart, 0);
  EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 3);
  EXPECT_EQ(mesh.GetSubMesh(1).indexStart, 3);
  EXPECT_EQ(mesh.GetSubMesh(1).indexCount, 0);
  // The z of 2 comes from the cut vertex, so the mesh bounds include it even though no triangle
  // refers to it.
  EXPECT_EQ(mesh.GetBounds().max(), Vector3(1, 1, 2));
}

TEST(FragmentDataTest, MeshRoundTripKeepsEverySubmeshAndVertex) {
  const platform::Mesh source = testing::Box();
  FragmentData data(source);
  data.AddCutFaceVertex({0, 0, 0}, {0, 1, 0}, {0, 0});
  // The box has 6 quads with 4 vertices each, so the added vertex is number 24 in the surface
  // list.
  data.AddTriangle(24, 24, 24, SlicedMeshSubmesh::CutFace);
  const platform::Mesh mesh = data.ToMesh();
  const FragmentData back(mesh);
  // All 26 vertices come back in the surface list: 25 surface ones, then the cut-face copy.
  // Surface vertices are written first, so the triangle indices need no shift.
  EXPECT_EQ(back.Vertices.size(), data.Vertices.size() + data.CutVertices.size());
  EXPECT_EQ(back.Triangles[0], data.Triangles[0]);
  EXPECT_EQ(back.Triangles[1], data.Triangles[1]);
}

}  // namespace
}  // namespace fracture
