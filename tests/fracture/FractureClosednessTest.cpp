// Property tests of the cut loop and the slicer on closed meshes of many shapes, sizes and
// places: every fragment is closed with exact positions, the volumes add up, and no fragment is a
// sheet without volume. Overlapping shells get caps in bounded time with one warning per cut.

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <cmath>
#include <random>
#include <string>

#include "fracture/FractureEngine.h"
#include "fracture/MeshMeasures.h"
#include "fracture/MeshSlicer.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "tests/fracture/FractureTestMeshes.h"

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;

struct Shape {
  const char* name;
  platform::Mesh mesh;
};

// A box with a box-shaped cavity: the inner shell faces inward.
platform::Mesh BoxWithCavity() {
  testing::MeshBuilder builder;
  builder.AddBox(Vector3(-1.0f), Vector3(1.0f));
  const std::size_t first = builder.indices_.size();
  builder.AddBox(Vector3(-0.5f), Vector3(0.5f));
  for (std::size_t t = first; t + 2 < builder.indices_.size(); t += 3) {
    std::swap(builder.indices_[t + 1], builder.indices_[t + 2]);
  }
  return builder.Build();
}

std::vector<Shape> Shapes() {
  return {
      {"sphere", testing::UvSphere(1.0f, 24, 32)},
      {"torus", testing::Torus(1.0f, 0.3f, 32, 12)},
      {"L prism", testing::LPrism()},
      {"square frame", testing::SquareFrame()},
      {"thin plate", testing::Box(Vector3(-1.0f, -0.002f, -1.0f), Vector3(1.0f, 0.002f, 1.0f))},
      {"box with cavity", BoxWithCavity()},
  };
}

// The mesh scaled by `scale` and moved by `offset`.
platform::Mesh Placed(const platform::Mesh& mesh, float scale, const Vector3& offset) {
  platform::Mesh placed = mesh;
  std::vector<Vector3> positions = mesh.GetVertices();
  for (Vector3& p : positions) p = p * scale + offset;
  placed.SetVertices(positions);
  placed.RecalculateBounds();
  return placed;
}

std::vector<Vector3> Positions(const FragmentData& data) {
  std::vector<Vector3> positions;
  for (const auto& v : data.Vertices) positions.push_back(v.position);
  for (const auto& v : data.CutVertices) positions.push_back(v.position);
  return positions;
}

std::vector<int> Indices(const FragmentData& data) {
  std::vector<int> indices = data.Triangles[0];
  indices.insert(indices.end(), data.Triangles[1].begin(), data.Triangles[1].end());
  return indices;
}

// Checks the pieces of a closed mesh of volume `volume` and size `size`. `manifold`: every edge
// also has no more than two triangles (a slice along a face may leave two solids of one half
// touching along an edge, which is closed but not manifold).
void ExpectSoundPieces(const std::vector<FragmentData>& pieces, double volume, double size,
                       double volumeTolerance, bool manifold = true) {
  double sum = 0.0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].triangleCount() == 0) continue;
    const std::vector<Vector3> positions = Positions(pieces[i]);
    const std::vector<int> indices = Indices(pieces[i]);
    const MeshMeasures::EdgeReport report = MeshMeasures::AnalyseEdges(positions, indices);
    EXPECT_EQ(report.openEdgeCount, 0) << "piece " << i;
    if (manifold) {
      EXPECT_EQ(report.overSharedEdgeCount, 0) << "piece " << i;
    }
    const double pieceVolume = MeshMeasures::SignedVolume(positions, indices);
    EXPECT_GT(pieceVolume, 1e-9 * size * size * size) << "piece " << i;
    sum += pieceVolume;
  }
  EXPECT_NEAR(sum / volume, 1.0, volumeTolerance);
}

struct Placement {
  float scale;
  Vector3 offset;
  double volumeTolerance;  ///< relative; float positions far from the origin round the cuts
};

void ExpectSoundFractures(const std::vector<Placement>& placements, std::initializer_list<int> counts) {
  platform::Log::SetEcho(false);
  for (const Shape& shape : Shapes()) {
    for (const Placement& placement : placements) {
      const platform::Mesh mesh = Placed(shape.mesh, placement.scale, placement.offset);
      ASSERT_TRUE(MeshMeasures::IsClosed(mesh)) << shape.name;
      const double volume = MeshMeasures::SignedVolume(mesh);
      const double size = 2.0 * placement.scale;
      for (const int count : counts) {
        for (const std::uint32_t seed : {1u, 77u}) {
          SCOPED_TRACE(std::string(shape.name) + " scale " + std::to_string(placement.scale) +
                       " offset " + std::to_string(placement.offset.x) + " into " +
                       std::to_string(count) + " seed " + std::to_string(seed));
          platform::Random::InitState(seed);
          FractureOptions options;
          options.fragmentCount = count;
          ExpectSoundPieces(FractureMesh(mesh, options), volume, size, placement.volumeTolerance);
        }
      }
    }
  }
  platform::Random::ResetStatics();
}

const std::vector<Placement> kNearTheOrigin = {
    {1.0f, Vector3(0.0f), 1e-4},
    {1e-3f, Vector3(0.0f), 1e-4},  // a 1 mm prop
    {1e3f, Vector3(0.0f), 1e-4},
};
// Where a float step is a sizeable share of a small piece's size.
const std::vector<Placement> kFarFromTheOrigin = {
    {1e-3f, Vector3(0.5f, 0.2f, -0.3f), 1e-3},
    {1.0f, Vector3(1e4f, -2e3f, 5e3f), 1e-2},  // a unit object far from the origin
    {1e3f, Vector3(1e5f, 0.0f, -1e5f), 1e-3},
};

TEST(FractureClosednessTest, FragmentsOfClosedMeshesAreClosedAtEveryScale) {
  ExpectSoundFractures(kNearTheOrigin, {7, 64});
}

TEST(FractureClosednessTest, FewFragmentsFarFromTheOriginAreClosed) {
  ExpectSoundFractures(kFarFromTheOrigin, {7});
}

// Far from the origin, float rounding bends cap outlines into hairpins a float step wide (the box
// with a cavity at 1e4, seed 77, and the torus of 1 mm at 0.5, seed 1, meet them); they are
// closed by slivers of their own, so no cap needs the even-odd fill that would leave edges open.
TEST(FractureClosednessTest, ManyFragmentsFarFromTheOriginAreClosed) {
  ExpectSoundFractures(kFarFromTheOrigin, {64});
}

TEST(FractureClosednessTest, SphereInto256PiecesWithManySeeds) {
  const platform::Mesh sphere = testing::UvSphere(1.0f, 32, 48);
  const double volume = MeshMeasures::SignedVolume(sphere);
  for (const std::uint32_t seed : {3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    platform::Random::InitState(seed);
    FractureOptions options;
    options.fragmentCount = 256;
    ExpectSoundPieces(FractureMesh(sphere, options), volume, 2.0, 1e-4);
  }
  platform::Random::ResetStatics();
}

// Parallel cuts that pass just outside the plane tolerance of a vertex give crossings closer
// together than the triangulator can tell apart (found by the fuzzer: a sphere of radius 100 cut
// into 38 along x only); they are joined, and the caps close.
TEST(FractureClosednessTest, CrossingsTooCloseToTellApartAreJoined) {
  const platform::Mesh sphere = Placed(testing::UvSphere(1.0f, 22, 34), 100.0f, Vector3(0.0f));
  FractureOptions options;
  options.fragmentCount = 38;
  options.yAxis = options.zAxis = false;
  platform::Random::InitState(0);
  FractureReport report;
  const std::vector<FragmentData> pieces = FractureMesh(FragmentData(sphere), options, &report);
  EXPECT_EQ(report.evenOddCaps, 0);
  ExpectSoundPieces(pieces, MeshMeasures::SignedVolume(sphere), 200.0, 1e-4);
  platform::Random::ResetStatics();
}

// Cuts whose normals have no z part all run along z, so where a cut meets the caps of earlier
// cuts its outline points lie on exactly straight rows; turned into the triangulator's frame,
// rounding put one such point on the outer side of one edge from both triangles, the point search
// went back and forth and left it out, and the cap fell back to the even-odd fill with open
// edges (found by the fuzzer: a torus of ring radius 0.1 cut into 16, seed 0).
TEST(FractureClosednessTest, OutlinePointsOnStraightRowsAreAllInTheCap) {
  const platform::Mesh torus = Placed(testing::Torus(1.0f, 0.05f + 118.0f / 300.0f, 12, 6), 0.1f, Vector3(0.0f));
  FractureOptions options;
  options.fragmentCount = 16;
  options.zAxis = false;
  for (const std::uint32_t seed : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    platform::Random::InitState(seed);
    FractureReport report;
    const std::vector<FragmentData> pieces = FractureMesh(FragmentData(torus), options, &report);
    EXPECT_EQ(report.evenOddCaps, 0);
    ExpectSoundPieces(pieces, MeshMeasures::SignedVolume(torus), 0.3, 1e-4);
  }
  platform::Random::ResetStatics();
}

// Far from the origin, a cut nearly along an earlier cut face leaves a sliver of the piece a float
// step or two wide, which rounding can turn inside out: its outline then runs the other way, the
// constrained fill took its loops for holes and filled the hull around them, and the piece was open
// (a torus of 12 x 6 segments at 1e4 cut into 64 along x and y, seed 2, found by a sweep). Such
// loops get a cap facing the way they run.
TEST(FractureClosednessTest, InsideOutSliversOfAPieceGetACap) {
  const platform::Mesh torus =
      Placed(testing::Torus(1.0f, 0.443f, 12, 6), 1.0f, Vector3(1e4f, -2e3f, 5e3f));
  FractureOptions options;
  options.fragmentCount = 64;
  options.zAxis = false;
  platform::Random::InitState(2);
  FractureReport report;
  const std::vector<FragmentData> pieces = FractureMesh(FragmentData(torus), options, &report);
  EXPECT_EQ(report.evenOddCaps, 0);
  // Closed, and the volumes add up; the sliver pieces themselves hold next to nothing.
  double sum = 0.0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(MeshMeasures::AnalyseEdges(Positions(pieces[i]), Indices(pieces[i])).openEdgeCount, 0) << "piece " << i;
    sum += MeshMeasures::SignedVolume(Positions(pieces[i]), Indices(pieces[i]));
  }
  EXPECT_NEAR(sum / MeshMeasures::SignedVolume(torus), 1.0, 1e-2);
  platform::Random::ResetStatics();
}

// Far from the origin, float rounding moves crossing points along a straight wall past one
// another, so the outline runs back over itself (a spike of no width): the L prism at 1e4 cut into
// 64 meets one with seed 1, with seed 17 a lobe of three points that rounding pinches off the
// outline, and the thin plate (four float steps thick there) into 256 a cap that slivers close
// whole. Spikes are closed by slivers of their own and the rest of the cap by the constrained
// triangulation, not by the even-odd fill.
TEST(FractureClosednessTest, OutlineSpikesFromRoundingAreClosedBySlivers) {
  const Vector3 farAway(1e4f, -2e3f, 5e3f);
  const struct {
    const char* name;
    platform::Mesh mesh;
    int count;
    std::uint32_t seed;
    bool manifold;  ///< the plate's pieces, a few float steps thick, may touch along an edge
  } cases[] = {
      {"L prism", Placed(testing::LPrism(), 1.0f, farAway), 64, 1, true},
      {"L prism", Placed(testing::LPrism(), 1.0f, farAway), 64, 17, true},
      {"thin plate",
       Placed(testing::Box(Vector3(-1.0f, -0.002f, -1.0f), Vector3(1.0f, 0.002f, 1.0f)), 1.0f, farAway), 256, 4,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(c.seed));
    FractureOptions options;
    options.fragmentCount = c.count;
    platform::Random::InitState(c.seed);
    FractureReport report;
    const std::vector<FragmentData> pieces = FractureMesh(FragmentData(c.mesh), options, &report);
    EXPECT_EQ(report.evenOddCaps, 0);
    ExpectSoundPieces(pieces, MeshMeasures::SignedVolume(c.mesh), 2.0, 1e-2, c.manifold);
  }
  platform::Random::ResetStatics();
}

// Far from the origin, rounding puts outline points of a cut along two walls of a piece on one
// float line, and the outline runs down that line and back up over part of the same stretch:
// overlapping edges, which no triangulation can hold both of. The even-odd fill left two pieces
// with 15 open edges each (the box with a cavity at 1e4 cut into 64 along x and z, seed 3). Such
// edges are split at the outline points lying on them, the overlaps cancel, and flat fans keep
// the cap's border the outline itself. One of those pieces is two solids touching along an edge
// (closed, not manifold).
TEST(FractureClosednessTest, OutlineRunsOverlappingOnOneLineAreSplitAndCapped) {
  const platform::Mesh box = Placed(BoxWithCavity(), 1.0f, Vector3(1e4f, -2e3f, 5e3f));
  FractureOptions options;
  options.fragmentCount = 64;
  options.yAxis = false;
  platform::Random::InitState(3);
  FractureReport report;
  const std::vector<FragmentData> pieces = FractureMesh(FragmentData(box), options, &report);
  EXPECT_EQ(report.evenOddCaps, 0);
  ExpectSoundPieces(pieces, MeshMeasures::SignedVolume(box), 2.0, 1e-2, false);
  platform::Random::ResetStatics();
}

// The thin plate at 1e4 into 256: rounding puts two crossings, or a crossing and a cap corner, on
// one float position, and the triangles around it fold back onto each other as two triangles on
// the same three points facing opposite ways (their edges had four triangles; seed 3 gave four
// such pieces, seed 8 five, one with a third triangle on the same points). The pairs are dropped,
// so every edge of those pieces has exactly two triangles.
TEST(FractureClosednessTest, TrianglesFoldedBackOntoEachOtherAreDropped) {
  const platform::Mesh plate = Placed(testing::Box(Vector3(-1.0f, -0.002f, -1.0f), Vector3(1.0f, 0.002f, 1.0f)),
                                      1.0f, Vector3(1e4f, -2e3f, 5e3f));
  for (const std::uint32_t seed : {3u, 8u}) {
    SCOPED_TRACE(seed);
    FractureOptions options;
    options.fragmentCount = 256;
    platform::Random::InitState(seed);
    ExpectSoundPieces(FractureMesh(FragmentData(plate), options), MeshMeasures::SignedVolume(plate), 2.0, 1e-2);
  }
  platform::Random::ResetStatics();
}

// Planes through vertices, along faces and nearly parallel to them, where rounding decides the
// side of whole rows of vertices.
TEST(FractureClosednessTest, SlicesThroughVerticesAndAlongFacesGiveClosedHalves) {
  platform::Log::SetEcho(false);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (const Shape& shape : Shapes()) {
    const FragmentData data(shape.mesh);
    const double volume = MeshMeasures::SignedVolume(shape.mesh);
    const std::vector<Vector3> vertices = shape.mesh.GetVertices();
    const std::vector<Vector3> normals = shape.mesh.GetNormals();
    for (int round = 0; round < 40; ++round) {
      const std::size_t at = static_cast<std::size_t>(rng() % vertices.size());
      Vector3 normal;
      switch (round % 4) {
        case 0: normal = Vector3(u(rng), u(rng), u(rng)); break;   // through a vertex
        case 1: normal = normals[at]; break;                        // along its face
        case 2: normal = normals[at] + Vector3(u(rng), u(rng), u(rng)) * 1e-4f; break;
        default: normal = Vector3(0.0f, 1.0f, 0.0f); break;         // axis planes on the grid
      }
      SCOPED_TRACE(std::string(shape.name) + " round " + std::to_string(round));
      const SliceResult halves = SliceMesh(data, normal, vertices[at]);
      // Outline points closer than 1.25e-5 of the cap's size are joined, which moves a thin
      // plate's volume by a few parts in 1e4.
      ExpectSoundPieces({halves.top, halves.bottom}, volume, 2.0, 5e-4, /*manifold=*/false);
    }
  }
}

// Two cubes' worth of overlapping shells: the cut outlines cross each other. The caps are filled
// (by the even-odd rule) in bounded time, with one warning per cut that needed it.
TEST(FractureClosednessTest, OverlappingShellsAreCutInBoundedTimeWithOneWarningPerCut) {
  testing::MeshBuilder builder;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int i = 0; i < 60; ++i) {
    const Vector3 centre(u(rng), u(rng), u(rng));
    builder.AddBox(centre - Vector3(0.3f), centre + Vector3(0.3f));
  }
  const platform::Mesh shells = builder.Build();
  platform::Log::SetEcho(false);
  platform::LogCapture log;
  platform::Random::InitState(9);
  FractureOptions options;
  options.fragmentCount = 16;
  FractureReport report;
  const auto start = std::chrono::steady_clock::now();
  const std::vector<FragmentData> pieces = FractureMesh(FragmentData(shells), options, &report);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 5.0);  // a runaway triangulation takes minutes
  EXPECT_EQ(pieces.size(), 16u);
  EXPECT_GT(report.evenOddCaps, 0);
  int warnings = 0;
  for (const auto& entry : log.Entries()) warnings += entry.level == platform::LogLevel::Warning;
  EXPECT_EQ(warnings, report.evenOddCaps);
  for (const FragmentData& piece : pieces) {
    for (const std::vector<int>& list : piece.Triangles) {
      for (const int index : list) ASSERT_LT(index, piece.vertexCount());
    }
  }
  platform::Random::ResetStatics();
}

}  // namespace
}  // namespace fracture
