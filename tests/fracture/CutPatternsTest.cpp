// The impact and Voronoi patterns and the parallel planes: closed pieces whose volumes add up,
// the same bytes on any thread count, small pieces near the impact.

#include <gtest/gtest.h>

#include <algorithm>

#include "fracture/CutPatterns.h"
#include "fracture/FractureEngine.h"
#include "fracture/MeshMeasures.h"
#include "platform/core/Random.h"
#include "tests/fracture/FractureTestMeshes.h"

namespace fracture {
namespace {

using platform::Vector3;

struct Shape {
  const char* name;
  platform::Mesh mesh;
};

// The meshes are built anew on each call. The sphere is convex and the other two are concave, so
// one plane or cell can meet them in more than one place.
std::vector<Shape> Shapes() {
  return {{"sphere", testing::UvSphere(1.0f, 12, 16)},
          {"torus (concave, with a hole)", testing::Torus(1.0f, 0.35f, 16, 10)},
          {"L prism (concave)", testing::LPrism()}};
}

FractureOptions Options(CutPattern pattern, int count, int threads = 1) {
  FractureOptions options;
  options.pattern = pattern;
  options.fragmentCount = count;
  options.threadCount = threads;
  return options;
}

// Same vertex records and index lists, byte for byte.
bool SameBytes(const platform::Mesh& a, const platform::Mesh& b) {
  const auto va = a.GetVertexBufferData(0), vb = b.GetVertexBufferData(0);
  const auto ia = a.GetIndexBuffer(), ib = b.GetIndexBuffer();
  // The index count of submesh 0 is compared too, because equal index lists do not show where the
  // first submesh ends: six indices split 3 + 3 and 6 + 0 would otherwise pass as the same.
  return std::ranges::equal(va, vb) && std::ranges::equal(ia, ib) &&
         a.GetSubMesh(0).indexCount == b.GetSubMesh(0).indexCount;
}

TEST(CutPatternsTest, EveryPatternGivesClosedPiecesWhoseVolumesAddUp) {
  for (CutPattern pattern : {CutPattern::Planes, CutPattern::Impact, CutPattern::Voronoi}) {
    for (const Shape& shape : Shapes()) {
      // Seeded again for every shape and pattern, so a failing case gives the same pieces
      // whichever cases ran before it.
      platform::Random::InitState(21);
      const FragmentData source(shape.mesh);
      const double volume = MeshMeasures::SignedVolume(shape.mesh);
      const auto pieces = FracturePieces(source, Options(pattern, 12, 3), Vector3(0.8f, 0.1f, 0.2f));
      // The count includes pieces without triangles: the result keeps 12 entries even where a cell
      // misses the shape. The loop below therefore skips empty ones, and at least half must hold
      // something.
      EXPECT_EQ(pieces.size(), 12u) << shape.name;
      double sum = 0.0;
      int nonEmpty = 0;
      for (const FragmentData& piece : pieces) {
        if (piece.triangleCount() == 0) continue;
        ++nonEmpty;
        const platform::Mesh mesh = piece.ToMesh();
        EXPECT_TRUE(MeshMeasures::IsClosed(mesh)) << shape.name << " pattern " << static_cast<int>(pattern);
        sum += MeshMeasures::SignedVolume(mesh);
      }
      EXPECT_GE(nonEmpty, 6) << shape.name;
      // The tolerance is relative, 0.1 % of the source volume. Gaps between pieces would make the
      // sum too small, overlaps too large.
      EXPECT_NEAR(sum, volume, std::abs(volume) * 1e-3) << shape.name << " pattern " << static_cast<int>(pattern);
    }
  }
}

TEST(CutPatternsTest, ParallelRunsGiveTheSameBytesAsOneThread) {
  const platform::Mesh sphere = testing::UvSphere(1.0f, 16, 24);
  for (CutPattern pattern : {CutPattern::Planes, CutPattern::Voronoi, CutPattern::Impact}) {
    platform::Random::InitState(8);
    // For planes the reference comes from FractureMesh, which takes no impact point, so this also
    // requires FracturePieces to match it for that pattern. The other patterns are compared with
    // their own run on one thread.
    const auto reference = pattern == CutPattern::Planes
                               ? FractureMesh(FragmentData(sphere), Options(pattern, 16))
                               : FracturePieces(FragmentData(sphere), Options(pattern, 16, 1), Vector3(0.5f));
    for (int threads : {2, 4}) {
      platform::Random::InitState(8);
      const auto pieces = FracturePieces(FragmentData(sphere), Options(pattern, 16, threads), Vector3(0.5f));
      ASSERT_EQ(pieces.size(), reference.size());
      for (size_t i = 0; i < pieces.size(); ++i)
        EXPECT_TRUE(SameBytes(pieces[i].ToMesh(), reference[i].ToMesh()))
            << "pattern " << static_cast<int>(pattern) << ", " << threads << " threads, piece " << i;
      // And the random stream was left where a single-threaded run leaves it.
      const float next = platform::Random::Value();
      // The number drawn after the threaded run is compared with the one drawn after a run on one
      // thread from the same seed. They agree only if both runs leave the generator in the same
      // state.
      platform::Random::InitState(8);
      FracturePieces(FragmentData(sphere), Options(pattern, 16, 1), Vector3(0.5f));
      EXPECT_EQ(platform::Random::Value(), next);
    }
  }
}

TEST(CutPatternsTest, ImpactPiecesAreSmallNearTheImpactAndLargeFarAway) {
  const platform::Mesh box = testing::Box(Vector3(-2.0f), Vector3(2.0f));
  platform::Random::InitState(3);
  // The impact lies 0.2 inside the corner (2, 2, 2) on each axis. The box centre is about 3.1 away
  // and the opposite corner about 6.6, so both distance bands below can hold pieces.
  const Vector3 impact(1.8f, 1.8f, 1.8f);
  const auto pieces = FracturePieces(FragmentData(box), Options(CutPattern::Impact, 24), impact);
  double nearSize = 0.0, farSize = 0.0;
  int nearCount = 0, farCount = 0;
  // Taken by value, because CalculateBounds changes the piece and the list is const.
  for (FragmentData piece : pieces) {
    if (piece.triangleCount() == 0) continue;
    piece.CalculateBounds();
    const float distance = glm::distance(piece.Bounds.center, impact);
    const double size = glm::length(piece.Bounds.size());
    if (distance < 1.5f) {
      nearSize += size;
      ++nearCount;
    } else if (distance > 3.5f) {
      farSize += size;
      ++farCount;
    }
  }
  // Both counts are divisors below, so the test stops here if either band is empty.
  ASSERT_GT(nearCount, 0);
  ASSERT_GT(farCount, 0);
  // The mean bounds diagonal near the impact must be less than half the far one: a near mean of
  // 0.5 needs a far mean above 1.0.
  EXPECT_LT(nearSize / nearCount * 2.0, farSize / farCount);
}

TEST(CutPatternsTest, CoincidingVoronoiSeedsDoNotCountTheirCellTwice) {
  const platform::Mesh box = testing::Box(Vector3(-1.0f), Vector3(1.0f));
  PatternDraws draws;
  // The seeds at x = -0.5 and x = 0.5 are parted by the plane x = 0, which cuts the box of volume
  // 8 into halves of 4. The third seed equals the second, so no plane parts them; the earlier one
  // gets the half and the later one stays empty.
  draws.seeds = {Vector3(-0.5f, 0, 0), Vector3(0.5f, 0, 0), Vector3(0.5f, 0, 0)};
  const auto cells = CutByPattern(FragmentData(box), Options(CutPattern::Voronoi, 3), draws, Vector3(0.0f));
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_NEAR(MeshMeasures::SignedVolume(cells[0].ToMesh()), 4.0, 1e-4);
  EXPECT_NEAR(MeshMeasures::SignedVolume(cells[1].ToMesh()), 4.0, 1e-4);
  EXPECT_EQ(cells[2].triangleCount(), 0);
}

}  // namespace
}  // namespace fracture
