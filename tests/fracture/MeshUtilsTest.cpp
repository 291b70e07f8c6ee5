#include "fracture/MeshUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "fracture/FractureEngine.h"
#include "fracture/MeshMeasures.h"
#include "fracture/PointGrid.h"
#include "tests/fracture/FractureTestMeshes.h"

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;

// The coincidence lists as the literal pairwise scan builds them.
std::vector<std::vector<int>> ReferenceCoincidenceLists(const std::vector<Vector3>& positions) {
  std::vector<std::vector<int>> lists(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    for (std::size_t j = i + 1; j < positions.size(); ++j) {
      const Vector3 d = positions[i] - positions[j];
      if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) {
        lists[j].push_back(static_cast<int>(i));
        lists[i].push_back(static_cast<int>(j));
      }
    }
  }
  return lists;
}

TEST(MeshUtilsTest, CoincidenceListsMatchThePairwiseScan) {
  std::mt19937 rng(4321);
  // Clusters straddling cell borders of any decimal grid, offsets inside, at and just outside the
  // tolerance, exact duplicates, far-out and non-finite coordinates.
  const float offsets[] = {0.0f, 2e-6f, 6e-6f, 9.99e-6f, 1e-5f, 1.001e-5f, 3e-5f, 1e-4f};
  std::uniform_int_distribution<int> spot(-2, 2), pick(0, 9), offset(0, 7), sign(0, 1);
  for (int round = 0; round < 20; ++round) {
    std::vector<Vector3> positions;
    for (int i = 0; i < 500; ++i) {
      if (pick(rng) == 0 && !positions.empty()) {
        positions.push_back(positions[std::uniform_int_distribution<std::size_t>(0, positions.size() - 1)(rng)]);
        continue;
      }
      Vector3 p(spot(rng) * 1e-4f, spot(rng) * 1e-5f, spot(rng) * 1e-3f);
      if (pick(rng) == 1) p.x += 3.0e7f;  // where float steps exceed the tolerance
      for (int axis = 0; axis < 3; ++axis) {
        if (pick(rng) < 6) p[axis] += (sign(rng) ? 1.0f : -1.0f) * offsets[offset(rng)];
      }
      positions.push_back(p);
    }
    positions[7] = Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    positions[8] = Vector3(0, -std::numeric_limits<float>::infinity(), 0);
    positions[9] = positions[8];

    const auto expected = ReferenceCoincidenceLists(positions);
    const internal::VertexLists lists = internal::FindCoincidentPoints(positions);
    std::size_t pairs = 0;
    for (std::size_t v = 0; v < positions.size(); ++v) {
      const auto actual = lists.Of(static_cast<int>(v));
      ASSERT_EQ(std::vector<int>(actual.begin(), actual.end()), expected[v]) << "vertex " << v;
      pairs += expected[v].size();
    }
    ASSERT_GT(pairs, 100u);  // the input is dense with coincidences
  }
}

platform::Mesh TwoBoxes() {
  testing::MeshBuilder builder;
  builder.AddBox(Vector3(-3, -1, -1), Vector3(-1, 1, 1));
  builder.AddBox(Vector3(1, -1, -1), Vector3(3, 1, 1));
  return builder.Build();
}

TEST(MeshUtilsTest, FlatShadedBoxIsOneIslandThroughItsCoincidentCorners) {
  // Every face of the box has its own four vertices: only coinciding positions join them.
  const platform::Mesh box = testing::Box();
  const auto islands = MeshUtils::FindDisconnectedMeshes(box);
  ASSERT_EQ(islands.size(), 1u);
  EXPECT_EQ(islands[0].VertexCount(), box.VertexCount());
  EXPECT_EQ(islands[0].GetTriangles().size(), box.GetTriangles().size());
  EXPECT_NEAR(MeshMeasures::SignedVolume(islands[0]), 1.0, 1e-6);
}

TEST(MeshUtilsTest, IslandsKeepWindingSubmeshesAndAttributes) {
  const FragmentData data(TwoBoxes());
  const SliceResult halves = SliceMesh(data, Vector3(0, 1, 0), Vector3(0.0f));
  // Each half of the two boxes, cut by one plane, holds two separate closed parts.
  for (const FragmentData* half : {&halves.top, &halves.bottom}) {
    const platform::Mesh mesh = half->ToMesh();
    const auto islands = MeshUtils::FindDisconnectedMeshes(mesh);
    ASSERT_EQ(islands.size(), 2u);
    int indexTotal = 0, vertexTotal = 0;
    for (const platform::Mesh& island : islands) {
      EXPECT_EQ(island.SubMeshCount(), 2);
      EXPECT_GT(island.GetSubMesh(1).indexCount, 0);  // each island keeps its part of the cap
      EXPECT_TRUE(MeshMeasures::IsClosed(island));
      EXPECT_NEAR(MeshMeasures::SignedVolume(island), 4.0, 1e-5);  // half of a 2 x 2 x 2 box
      EXPECT_EQ(island.GetVertexBufferStride(0), 32);
      indexTotal += island.IndexCount();
      vertexTotal += island.VertexCount();
    }
    EXPECT_EQ(indexTotal, mesh.IndexCount());
    EXPECT_EQ(vertexTotal, mesh.VertexCount());
    // Found in the order of their lowest vertex: the box at negative x was built first.
    EXPECT_LT(islands[0].GetBounds().center.x, 0.0f);
    EXPECT_GT(islands[1].GetBounds().center.x, 0.0f);
  }
}

TEST(MeshUtilsTest, IslandNumbersVerticesInSearchOrder) {
  // Two triangles sharing only duplicated vertices (1 and 3 coincide, 2 and 4 coincide), and a
  // lone vertex that nothing uses.
  platform::Mesh mesh;
  mesh.SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0},
                                        {1, 1, 0}, {9, 9, 9}});
  mesh.SetNormals(std::vector<Vector3>(7, Vector3(0, 0, 1)));
  mesh.SetUVs(std::vector<Vector2>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
  mesh.SetTriangles(std::vector<int>{0, 1, 2, 3, 5, 4}, 0);
  const auto islands = MeshUtils::FindDisconnectedMeshes(mesh);
  ASSERT_EQ(islands.size(), 2u);
  // The search from vertex 0 queues 0, 1, (3), 2, (4), then the second triangle's 3, 5, 4.
  const auto uvs = islands[0].GetUVs();
  ASSERT_EQ(uvs.size(), 6u);
  const float order[] = {0, 1, 3, 2, 4, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(uvs[i].x, order[i]) << i;
  EXPECT_EQ(islands[0].GetTriangles(0), (std::vector<int>{0, 1, 3, 2, 5, 4}));
  EXPECT_EQ(islands[1].VertexCount(), 1);
  EXPECT_EQ(islands[1].IndexCount(), 0);
  EXPECT_EQ(islands[1].GetVertices()[0], Vector3(9, 9, 9));
}

TEST(MeshUtilsTest, EmptyMeshHasNoIslands) {
  EXPECT_TRUE(MeshUtils::FindDisconnectedMeshes(platform::Mesh()).empty());
}

}  // namespace
}  // namespace fracture
