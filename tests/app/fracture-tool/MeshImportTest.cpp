#include "app/fracture-tool/MeshImport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fracture::tool {
namespace {

namespace fs = std::filesystem;

fs::path WriteTemp(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(::testing::TempDir()) / (std::to_string(getpid()) + "_" + name);
  std::ofstream(path) << text;
  return path;
}

TEST(MeshImportTest, MissingNormalsAreGeneratedAndMissingUvsAreZero) {
  const fs::path path = WriteTemp("tetra.obj",
                                  "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
                                  "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
  const platform::Mesh mesh = LoadMesh(path.string());
  fs::remove(path);
  ASSERT_EQ(mesh.GetTriangles().size(), 12u);
  ASSERT_EQ(mesh.GetNormals().size(), static_cast<size_t>(mesh.VertexCount()));
  for (const platform::Vector3& n : mesh.GetNormals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
  for (const platform::Vector2& uv : mesh.GetUVs()) EXPECT_EQ(uv, platform::Vector2(0.0f));
  EXPECT_EQ(mesh.SubMeshCount(), 1);
}

TEST(MeshImportTest, GivenNormalsAndUvsAreKept) {
  const fs::path path = WriteTemp("tri.obj",
                                  "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.75\nvn 0 0 -1\n"
                                  "f 1/1/1 2/1/1 3/1/1\n");
  const platform::Mesh mesh = LoadMesh(path.string());
  fs::remove(path);
  ASSERT_EQ(mesh.VertexCount(), 3);
  EXPECT_EQ(mesh.GetNormals()[1], platform::Vector3(0, 0, -1));
  EXPECT_EQ(mesh.GetUVs()[2], platform::Vector2(0.25f, 0.75f));
}

}  // namespace
}  // namespace fracture::tool
