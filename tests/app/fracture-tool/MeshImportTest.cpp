/*
 * Each test writes a small text mesh to a temporary file, loads it with LoadMesh and checks either
 * the mesh or the error. The good inputs cover both sides of one rule: normals and UVs absent from
 * the file are filled in, and those present come through unchanged. The bad inputs run through a
 * table of text formats and expect an InputError that gives the line of the faulty vertex.
 */
#include "app/fracture-tool/MeshImport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fracture::tool {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes running side by side from overwriting each
// other's files. The stream is a temporary, so it is flushed and closed at the end of its
// statement, before a caller reads the path.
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
  // Four faces of three corners each give 12 indices.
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
  // The corners run counter-clockwise, which by the right-hand rule gives (0, 0, 1). The file says
  // the opposite, so a normal recomputed from the winding would fail here.
  EXPECT_EQ(mesh.GetNormals()[1], platform::Vector3(0, 0, -1));
  EXPECT_EQ(mesh.GetUVs()[2], platform::Vector2(0.25f, 0.75f));
}

// A vertex position that is not a finite number is named by the line of the text file that holds
// it, whatever the text format; comments, blank lines and other elements come before it.
TEST(MeshImportTest, NonFiniteVertexIsNamedByItsLine) {
  // Shared by the PLY and OFF cases: the leading 3 is the corner count and indices start at 0,
  // whereas the OBJ text counts vertices from 1.
  const char* tetraFaces = "3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";
  const struct {
    const char* name;
    std::string text;
    int line;
  } cases[] = {
      {"bad.obj", "# tetrahedron\nv 0 0 0\nv 1 0 0\n\nv 0 nan 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n", 5},
      {"bad.ply",
       std::string("ply\nformat ascii 1.0\ncomment by hand\nelement vertex 4\nproperty float x\n"
                   "property float y\nproperty float z\nelement face 4\n"
                   "property list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 inf\n0 0 1\n") +
           tetraFaces,
       13},
      {"bad.off", std::string("OFF\n# tetrahedron\n4 4 0\n0 0 0\n1 0 0\n\n0 1 0\nnan 0 1\n") + tetraFaces, 8},
      {"badcounts.off", std::string("OFF 4 4 0\n0 0 0\n1e39 0 0\n0 1 0\n0 0 1\n") + tetraFaces, 3},
      {"bad.stl",
       "solid t\nfacet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 nan 0\n  vertex 0 1 0\n"
       " endloop\nendfacet\nendsolid t\n",
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = WriteTemp(c.name, c.text);
    try {
      LoadMesh(path.string());
      ADD_FAILURE() << "no error";
    } catch (const InputError& error) {
      EXPECT_NE(std::string(error.what()).find("line " + std::to_string(c.line) + ": "), std::string::npos)
          << error.what();
    }
    fs::remove(path);
  }
}

}  // namespace
}  // namespace fracture::tool
