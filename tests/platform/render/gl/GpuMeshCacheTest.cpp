/*
 * Checks that the cache uploads a mesh once, refreshes it after a change and drops it when the
 * mesh is gone, and that Convert flattens a mesh into vertex, index and submesh arrays. The first
 * test needs the shared GL context; the second calls the static Convert on plain vectors.
 */
#include "platform/render/GpuMeshCache.h"

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "platform/render/Primitives.h"

namespace platform {
namespace {

TEST(GpuMeshCacheTest, UploadsOnceRefreshesOnChangeAndFreesWithTheMesh) {
  ASSERT_NE(testing::SharedGlContext(), nullptr);
  GpuMeshCache cache;
  auto mesh = primitives::Box();
  const GpuMesh* first = &cache.Get(mesh);
  EXPECT_EQ(&cache.Get(mesh), first);
  EXPECT_EQ(first->Submesh(0).indexCount, 36u);

  const std::vector<int> oneTriangle = {0, 1, 2};
  mesh->SetTriangles(oneTriangle, 0);
  EXPECT_EQ(cache.Get(mesh).Submesh(0).indexCount, 3u) << "a changed mesh is uploaded again";

  EXPECT_EQ(cache.Size(), 1u);
  // Gives up the test's own pointer; were the cache to keep the mesh alive itself, Collect could
  // not drop the entry.
  mesh.reset();
  cache.Collect();
  EXPECT_EQ(cache.Size(), 0u);
}

TEST(GpuMeshCacheTest, ConvertAppliesBaseVerticesAndKeepsSubmeshNumbers) {
  Mesh mesh;
  const std::vector<Vector3> positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  mesh.SetVertices(positions);
  const std::vector<int> first = {0, 1, 2};
  const std::vector<int> second = {0, 1, 2};
  mesh.SetSubMeshCount(3);
  mesh.SetTriangles(first, 0);
  mesh.SetTriangles(second, 2);
  SubMeshDescriptor shifted = mesh.GetSubMesh(2);
  // Shifts the submesh's indices 0, 1, 2 to vertices 1, 2, 3, which Convert must write into the
  // index array itself.
  shifted.baseVertex = 1;
  mesh.SetSubMesh(2, shifted);

  std::vector<GpuVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<SubmeshRange> submeshes;
  GpuMeshCache::Convert(mesh, vertices, indices, submeshes);
  ASSERT_EQ(vertices.size(), 4u);
  EXPECT_EQ(vertices[2].position, Vector3(1, 1, 0));
  ASSERT_EQ(submeshes.size(), 3u);
  // Submesh 1 was given no triangles but keeps its slot, so that submesh 2 is still found under
  // its own number.
  EXPECT_EQ(submeshes[1].indexCount, 0u);
  ASSERT_EQ(submeshes[2].indexCount, 3u);
  EXPECT_EQ(indices[submeshes[2].indexStart], 1u);
  EXPECT_EQ(indices[submeshes[2].indexStart + 2], 3u);
}

}  // namespace
}  // namespace platform
