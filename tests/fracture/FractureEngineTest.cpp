/*
 * Checks how FractureMesh cuts a mesh into a given number of pieces and how BuildFragmentMeshes
 * turns those pieces into meshes. The cuts draw their normals from the global random stream, which
 * the fixture seeds before each test and resets afterwards. Tests that compare two runs seed the
 * stream again right before each run, since any draw in between would change the cuts. Some tests
 * replay the draws or slices by hand, and so fix the order in which numbers are drawn and pieces
 * are cut.
 */
#include "fracture/FractureEngine.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fracture/MeshMeasures.h"
#include "platform/core/Random.h"
#include "tests/fracture/FractureTestMeshes.h"

namespace fracture {
namespace {

using platform::Vector3;

class FractureEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Random::InitState(2024); }
  void TearDown() override { platform::Random::ResetStatics(); }
};

FractureOptions Options(int count) {
  FractureOptions options;
  options.fragmentCount = count;
  return options;
}

TEST_F(FractureEngineTest, PiecesStayClosedAndKeepTheVolume) {
  struct Case {
    const char* name;
    platform::Mesh mesh;
  };
  const Case meshes[] = {
      {"cube", testing::Box()},
      {"sphere", testing::UvSphere(1.0f, 12, 16)},
      {"torus", testing::Torus(1.0f, 0.4f, 20, 10)},
      {"L prism", testing::LPrism()},
      {"square frame", testing::SquareFrame()},
  };
  for (const Case& c : meshes) {
    const double volume = MeshMeasures::SignedVolume(c.mesh);
    for (int count : {2, 3, 16, 64}) {
      SCOPED_TRACE(std::string(c.name) + " into " + std::to_string(count));
      // The stream is not seeded again between cases, so each one goes on from the draws of those
      // before it. Reordering the shapes or counts changes the cuts that are tested.
      const std::vector<FragmentData> pieces = FractureMesh(c.mesh, Options(count));
      ASSERT_EQ(pieces.size(), static_cast<std::size_t>(count));
      double sum = 0.0;
      for (const platform::Mesh& mesh : BuildFragmentMeshes(pieces, false)) {
        EXPECT_TRUE(MeshMeasures::IsClosed(mesh));
        sum += MeshMeasures::SignedVolume(mesh);
      }
      EXPECT_NEAR(sum / volume, 1.0, 1e-4);
    }
  }
}

TEST_F(FractureEngineTest, CountOfOneOrLessLeavesTheMeshWhole) {
  const platform::Mesh cube = testing::Box();
  for (int count : {1, 0, -3}) {
    const auto pieces = FractureMesh(cube, Options(count));
    ASSERT_EQ(pieces.size(), 1u);
    // The single piece must have the index list of an uncut FragmentData, so a count below 2 makes
    // no cut.
    EXPECT_EQ(pieces[0].Triangles[0], FragmentData(cube).Triangles[0]);
  }
}

// Pieces wait in a first-in, first-out order. The whole gives top and bottom; the top is cut next
// and its halves go behind the waiting bottom, which gives bottom, top of top, bottom of top.
TEST_F(FractureEngineTest, ThirdPieceComesFromCuttingTheFirstTopHalf) {
  const platform::Mesh cube = testing::Box();
  const FragmentData whole(cube);
  // Replay the draws: first normal for the whole, second for the first top half, x, y, z each.
  platform::Random::InitState(77);
  Vector3 first, second;
  for (Vector3* normal : {&first, &second}) {
    for (int axis = 0; axis < 3; ++axis) (*normal)[axis] = platform::Random::Range(-1.0f, 1.0f);
  }
  SliceResult cut1 = SliceMesh(whole, first, whole.Bounds.center);
  // The second cut goes through the centre of the half's own bounds, not of the whole cube, so
  // those bounds are computed before the centre is read.
  cut1.top.CalculateBounds();
  const SliceResult cut2 = SliceMesh(cut1.top, second, cut1.top.Bounds.center);

  platform::Random::InitState(77);
  const auto pieces = FractureMesh(cube, Options(3));
  ASSERT_EQ(pieces.size(), 3u);
  const FragmentData* expected[] = {&cut1.bottom, &cut2.top, &cut2.bottom};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pieces[i].Triangles, expected[i]->Triangles) << i;
    ASSERT_EQ(pieces[i].Vertices.size(), expected[i]->Vertices.size()) << i;
    // Compares the raw bytes of the records, so even a difference in the last bit of a float
    // fails. The sizes are asserted first to keep the comparison within both arrays.
    EXPECT_EQ(std::memcmp(pieces[i].Vertices.data(), expected[i]->Vertices.data(),
                          pieces[i].Vertices.size() * sizeof(MeshVertex)),
              0);
  }
}

TEST_F(FractureEngineTest, DisabledAxesDrawNothingAndStayZero) {
  // With only y enabled every cut is horizontal, and only one number is drawn per cut.
  FractureOptions options = Options(4);
  options.xAxis = options.zAxis = false;
  const auto pieces = FractureMesh(testing::Box(), options);
  for (const FragmentData& piece : pieces) {
    // The vertices of the last cap carry the cut's normal (negated or not).
    const int surfaceCount = static_cast<int>(piece.Vertices.size());
    for (int index : piece.Triangles[1]) {
      // Indices count through Vertices first and then CutVertices. With 24 surface vertices, index
      // 26 means CutVertices[2], while index 23 is still a surface vertex and is skipped here.
      if (index < surfaceCount) continue;
      const Vector3 normal = piece.CutVertices[index - surfaceCount].normal;
      EXPECT_EQ(normal.x, 0.0f);
      EXPECT_NE(normal.y, 0.0f);
      EXPECT_EQ(normal.z, 0.0f);
    }
  }
  platform::Random::InitState(2024);
  // Four pieces take three cuts, and with one axis enabled each cut draws one number. Skipping
  // three draws must therefore lead to the same next value as the real run; drawing for disabled
  // axes too would use nine.
  for (int i = 0; i < 3; ++i) platform::Random::Range(-1.0f, 1.0f);
  const float next = platform::Random::Value();
  platform::Random::InitState(2024);
  FractureMesh(testing::Box(), options);
  EXPECT_EQ(platform::Random::Value(), next);
}

TEST_F(FractureEngineTest, AllAxesDisabledLeavesOneNonEmptyPiece) {
  FractureOptions options = Options(5);
  options.xAxis = options.yAxis = options.zAxis = false;
  const auto pieces = FractureMesh(testing::Box(), options);
  ASSERT_EQ(pieces.size(), 5u);
  // With a zero normal no cut divides the box, yet the result still has five entries. Only one of
  // them holds triangles, and the empty ones give no mesh.
  EXPECT_EQ(BuildFragmentMeshes(pieces, false).size(), 1u);
}

TEST_F(FractureEngineTest, SameSeedGivesTheSamePieces) {
  const platform::Mesh sphere = testing::UvSphere(1.0f, 10, 14);
  // Seeds inside the helper, so the result depends on the seed alone and not on the runs before
  // it.
  const auto run = [&](std::uint32_t seed) {
    platform::Random::InitState(seed);
    return FractureMesh(sphere, Options(16));
  };
  const auto a = run(5), b = run(5), c = run(6);
  ASSERT_EQ(a.size(), b.size());
  bool differs = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].Triangles, b[i].Triangles);
    ASSERT_EQ(a[i].Vertices.size(), b[i].Vertices.size());
    EXPECT_EQ(std::memcmp(a[i].Vertices.data(), b[i].Vertices.data(),
                          a[i].Vertices.size() * sizeof(MeshVertex)),
              0);
    ASSERT_EQ(a[i].CutVertices.size(), b[i].CutVertices.size());
    EXPECT_EQ(std::memcmp(a[i].CutVertices.data(), b[i].CutVertices.data(),
                          a[i].CutVertices.size() * sizeof(MeshVertex)),
              0);
    // The sizes are compared before the bytes, so memcmp runs only when both arrays are equally
    // long.
    differs = differs || a[i].Vertices.size() != c[i].Vertices.size() ||
              std::memcmp(a[i].Vertices.data(), c[i].Vertices.data(),
                          a[i].Vertices.size() * sizeof(MeshVertex)) != 0;
  }
  EXPECT_TRUE(differs);  // another seed gives other pieces
}

TEST_F(FractureEngineTest, IslandDetectionSplitsSeparatePartsOfAPiece) {
  testing::MeshBuilder builder;
  builder.AddBox(Vector3(-3, -1, -1), Vector3(-1, 1, 1));
  builder.AddBox(Vector3(1, -1, -1), Vector3(3, 1, 1));
  const FragmentData data(builder.Build());
  // The plane y = 0 passes through both boxes, so each half holds two parts that do not touch.
  // Without island detection that makes two meshes, with it four, each 2 x 1 x 2 in size.
  const SliceResult halves = SliceMesh(data, Vector3(0, 1, 0), Vector3(0.0f));
  const std::vector<FragmentData> pieces = {halves.top, halves.bottom, FragmentData()};
  EXPECT_EQ(BuildFragmentMeshes(pieces, false).size(), 2u);  // the empty piece makes nothing
  const auto islands = BuildFragmentMeshes(pieces, true);
  ASSERT_EQ(islands.size(), 4u);
  for (const platform::Mesh& island : islands) {
    EXPECT_TRUE(MeshMeasures::IsClosed(island));
    EXPECT_NEAR(MeshMeasures::SignedVolume(island), 4.0, 1e-5);  // half of a 2 x 2 x 2 box
  }
}

}  // namespace
}  // namespace fracture
