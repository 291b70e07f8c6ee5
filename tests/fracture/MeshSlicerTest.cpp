#include "fracture/MeshSlicer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "fracture/MathUtils.h"
#include "fracture/MeshMeasures.h"
#include "tests/fracture/FractureTestMeshes.h"

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;

struct Halves {
  FragmentData top;
  FragmentData bottom;
};

Halves Cut(const FragmentData& data, const Vector3& normal, const Vector3& origin,
           const Vector2& textureScale = {1, 1}, const Vector2& textureOffset = {0, 0}) {
  Halves halves;
  MeshSlicer::Slice(data, normal, origin, textureScale, textureOffset, halves.top, halves.bottom);
  return halves;
}

// Positions in the combined order (Vertices, then CutVertices), as ToMesh writes them.
std::vector<Vector3> CombinedPositions(const FragmentData& data) {
  std::vector<Vector3> positions;
  for (const auto& v : data.Vertices) positions.push_back(v.position);
  for (const auto& v : data.CutVertices) positions.push_back(v.position);
  return positions;
}

std::vector<int> AllIndices(const FragmentData& data) {
  std::vector<int> indices = data.Triangles[0];
  indices.insert(indices.end(), data.Triangles[1].begin(), data.Triangles[1].end());
  return indices;
}

bool IsClosed(const FragmentData& data) {
  return MeshMeasures::IsClosed(CombinedPositions(data), AllIndices(data));
}

double Volume(const FragmentData& data) {
  return MeshMeasures::SignedVolume(CombinedPositions(data), AllIndices(data));
}

double CapArea(const FragmentData& data) {
  double area = 0.0;
  const auto& t = data.Triangles[1];
  const auto positions = CombinedPositions(data);
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    area += 0.5 * glm::length(glm::cross(positions[t[i + 1]] - positions[t[i]],
                                         positions[t[i + 2]] - positions[t[i]]));
  }
  return area;
}

TEST(MeshSlicerTest, CubeThroughItsCentreGivesTwoClosedBoxesWithOutwardCaps) {
  const FragmentData cube(testing::Box());
  const Vector3 normal(0, 1, 0);
  const Halves halves = Cut(cube, normal, Vector3(0.0f));

  for (const FragmentData* half : {&halves.top, &halves.bottom}) {
    const bool top = half == &halves.top;
    SCOPED_TRACE(top ? "top" : "bottom");
    EXPECT_TRUE(IsClosed(*half));
    EXPECT_NEAR(Volume(*half), 0.5, 1e-6);
    EXPECT_NEAR(CapArea(*half), 1.0, 1e-6);  // the cap covers the square cross-section
    for (const MeshVertex& v : half->Vertices) EXPECT_GE(top ? v.position.y : -v.position.y, 0.0f);
    // Cap normals point out of their half: -normal for the top, +normal for the bottom.
    const Vector3 outward = top ? -normal : normal;
    ASSERT_FALSE(half->Triangles[1].empty());
    const auto positions = CombinedPositions(*half);
    const int surfaceCount = static_cast<int>(half->Vertices.size());
    const auto& cap = half->Triangles[1];
    for (std::size_t i = 0; i < cap.size(); i += 3) {
      ASSERT_GE(cap[i], surfaceCount);
      const Vector3 face = glm::cross(positions[cap[i + 1]] - positions[cap[i]],
                                      positions[cap[i + 2]] - positions[cap[i]]);
      EXPECT_GT(glm::dot(face, outward), 0.0f);
      EXPECT_EQ(half->CutVertices[cap[i] - surfaceCount].normal, outward);
    }
  }
}

TEST(MeshSlicerTest, SplitTrianglesKeepTheWindingOfTheirSource) {
  // The box has flat faces whose vertex normals are the face normals: every piece of a split face
  // must still face the same way.
  const FragmentData cube(testing::Box());
  const Halves halves = Cut(cube, Vector3(0.3f, 1.0f, 0.2f), Vector3(0.1f, 0.05f, 0.0f));
  for (const FragmentData* half : {&halves.top, &halves.bottom}) {
    const auto& surface = half->Triangles[0];
    ASSERT_FALSE(surface.empty());
    for (std::size_t i = 0; i < surface.size(); i += 3) {
      const MeshVertex& a = half->Vertices[surface[i]];
      const Vector3 face = glm::cross(half->Vertices[surface[i + 1]].position - a.position,
                                      half->Vertices[surface[i + 2]].position - a.position);
      if (glm::length(face) < 1e-6f) continue;
      EXPECT_GT(glm::dot(face, a.normal), 0.0f) << "triangle " << i / 3;
    }
  }
}

TEST(MeshSlicerTest, PlaneThatMissesLeavesOneWholeHalfAndOneEmpty) {
  const FragmentData cube(testing::Box());
  struct Case {
    Vector3 origin;
    bool everythingOnTop;
  };
  for (const Case& c : {Case{{0, -2, 0}, true}, Case{{0, 2, 0}, false}}) {
    const Halves halves = Cut(cube, Vector3(0, 1, 0), c.origin);
    const FragmentData& full = c.everythingOnTop ? halves.top : halves.bottom;
    const FragmentData& empty = c.everythingOnTop ? halves.bottom : halves.top;
    EXPECT_EQ(full.Vertices.size(), cube.Vertices.size());
    EXPECT_EQ(full.Triangles[0], cube.Triangles[0]);  // the map is the identity here
    EXPECT_TRUE(full.CutVertices.empty());
    EXPECT_TRUE(full.Triangles[1].empty());
    EXPECT_EQ(empty.vertexCount(), 0);
    EXPECT_EQ(empty.triangleCount(), 0);
  }
}

TEST(MeshSlicerTest, ZeroNormalPutsEverythingOnTop) {
  const FragmentData cube(testing::Box());
  const Halves halves = Cut(cube, Vector3(0.0f), Vector3(0.0f));
  EXPECT_EQ(halves.top.Vertices.size(), cube.Vertices.size());
  EXPECT_EQ(halves.top.triangleCount(), cube.triangleCount());
  EXPECT_EQ(halves.bottom.triangleCount(), 0);
}

TEST(MeshSlicerTest, TopOutlineIsAClosedLoopAndTheBottomCapSharesItsPoints) {
  const FragmentData sphere(testing::UvSphere(1.0f, 12, 16));
  const Halves halves = Cut(sphere, Vector3(0.2f, 1.0f, -0.1f), Vector3(0.05f, 0.1f, 0.0f));
  const FragmentData& top = halves.top;
  const FragmentData& bottom = halves.bottom;

  // Adjacent split triangles each make the shared point: the bottom keeps the unwelded list.
  ASSERT_EQ(bottom.CutVertices.size(), 2 * top.Constraints.size());
  ASSERT_LT(top.CutVertices.size(), bottom.CutVertices.size());
  // After welding every outline vertex starts exactly one edge and ends exactly one edge.
  std::vector<int> starts(top.CutVertices.size()), ends(top.CutVertices.size());
  for (const EdgeConstraint& edge : top.Constraints) {
    ASSERT_NE(edge.v1, edge.v2);
    ++starts[edge.v1];
    ++ends[edge.v2];
  }
  for (std::size_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i], 1) << i;
    EXPECT_EQ(ends[i], 1) << i;
  }
  // The bottom cap is built from the top's welded points, so both caps meet their surfaces.
  for (std::size_t i = 0; i < top.CutVertices.size(); ++i) {
    EXPECT_EQ(bottom.CutVertices[i].position, top.CutVertices[i].position);
    EXPECT_EQ(bottom.CutVertices[i].normal, -top.CutVertices[i].normal);
    EXPECT_EQ(bottom.CutVertices[i].uv, top.CutVertices[i].uv);
  }
  EXPECT_TRUE(IsClosed(top));
  EXPECT_TRUE(IsClosed(bottom));
  EXPECT_EQ(top.Triangles[1].size(), bottom.Triangles[1].size());
}

TEST(MeshSlicerTest, CapTextureCoordinatesRunInObjectUnitsFromTheOutlineCorner) {
  const FragmentData cube(testing::Box(Vector3(0.0f), Vector3(2.0f)));
  const Vector2 scale(0.5f, 3.0f), offset(0.25f, -1.0f);
  const Halves halves = Cut(cube, Vector3(0, 0, 1), Vector3(1.0f), scale, offset);
  // The outline is a 2 x 2 square: the offsets from its corner span 0..2 on both axes.
  Vector2 lo(1e9f), hi(-1e9f);
  for (const MeshVertex& v : halves.top.CutVertices) {
    lo = glm::min(lo, v.uv);
    hi = glm::max(hi, v.uv);
  }
  EXPECT_NEAR(lo.x, offset.x, 1e-5f);
  EXPECT_NEAR(lo.y, offset.y, 1e-5f);
  EXPECT_NEAR(hi.x, offset.x + 2.0f * scale.x, 1e-5f);
  EXPECT_NEAR(hi.y, offset.y + 2.0f * scale.y, 1e-5f);
}

TEST(MeshSlicerTest, VertexOnThePlaneBecomesTheLoneTopVertex) {
  // One triangle with its third vertex on the plane and two below.
  FragmentData data(0, 0);
  data.Vertices = {MeshVertex({0, -1, 0}, {0, 0, -1}, {0, 0}), MeshVertex({1, -1, 0}, {0, 0, -1}, {1, 0}),
                   MeshVertex({0.5f, 0, 0}, {0, 0, -1}, {0.5f, 1})};
  data.AddTriangle(0, 1, 2, SlicedMeshSubmesh::Default);
  data.IndexMap.assign(3, 0);
  const Halves halves = Cut(data, Vector3(0, 1, 0), Vector3(0.0f));
  // The top piece is degenerate (both crossings fall on the vertex); the bottom keeps the area.
  ASSERT_EQ(halves.top.Triangles[0].size(), 3u);
  ASSERT_EQ(halves.bottom.Triangles[0].size(), 6u);
  ASSERT_EQ(halves.top.Constraints.size(), 1u);
  EXPECT_EQ(halves.top.CutVertices.size(), 1u);  // the outline edge's ends coincide
  EXPECT_NEAR(CapArea(halves.top), 0.0, 0.0);
}

// A triangle whose lone vertex the side test puts on top (distance >= 0) while the crossing's
// parameter comes out just above 1: the crossing test of the predicates rejects it.
bool FindRoundingCase(std::mt19937& rng, Vector3& a, Vector3& b, Vector3& c, Vector3& n,
                      Vector3& o) {
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int attempt = 0; attempt < 200000; ++attempt) {
    n = Vector3(u(rng), u(rng), u(rng));
    o = Vector3(u(rng), u(rng), u(rng));
    const Vector3 tangent = glm::normalize(glm::cross(n, Vector3(u(rng), u(rng), u(rng))));
    c = o + tangent * u(rng);
    if (glm::dot(n, c - o) < 0.0f) continue;
    a = c - n * (0.5f + std::abs(u(rng))) + tangent * u(rng);
    b = a + glm::cross(n, tangent) * 0.7f;
    Vector3 x;
    float s = 0.0f;
    if (glm::dot(n, a - o) < 0.0f && glm::dot(n, b - o) < 0.0f &&
        !MathUtils::LinePlaneIntersection(a, c, n, o, x, s)) {
      return true;
    }
  }
  return false;
}

TEST(MeshSlicerTest, CrossingPushedPastTheEdgeEndByRoundingIsKept) {
  std::mt19937 rng(99);
  Vector3 a, b, c, n, o;
  ASSERT_TRUE(FindRoundingCase(rng, a, b, c, n, o));
  FragmentData data(0, 0);
  data.Vertices = {MeshVertex(a), MeshVertex(b), MeshVertex(c)};
  data.IndexMap.assign(3, 0);
  data.AddTriangle(0, 1, 2, SlicedMeshSubmesh::Default);
  const Halves halves = Cut(data, n, o);
  // Dropping the triangle would leave a hole in both halves.
  EXPECT_EQ(halves.top.Triangles[0].size(), 3u);
  ASSERT_EQ(halves.bottom.Triangles[0].size(), 6u);
  double area = 0.0;
  const auto& t = halves.bottom.Triangles[0];
  for (std::size_t i = 0; i < t.size(); i += 3) {
    area += 0.5 * glm::length(glm::cross(halves.bottom.Vertices[t[i + 1]].position -
                                             halves.bottom.Vertices[t[i]].position,
                                         halves.bottom.Vertices[t[i + 2]].position -
                                             halves.bottom.Vertices[t[i]].position));
  }
  EXPECT_NEAR(area, 0.5 * glm::length(glm::cross(b - a, c - a)), 1e-5);
}

TEST(MeshSlicerTest, SourceCapIsCutAgainIntoCutFacePieces) {
  const FragmentData cube(testing::Box());
  const Halves first = Cut(cube, Vector3(0, 1, 0), Vector3(0.0f));
  const Halves second = Cut(first.top, Vector3(1, 0, 0), Vector3(0.0f));
  for (const FragmentData* half : {&second.top, &second.bottom}) {
    EXPECT_TRUE(IsClosed(*half));
    EXPECT_NEAR(Volume(*half), 0.25, 1e-6);
    // The earlier cap's half plus the new cap.
    EXPECT_NEAR(CapArea(*half), 0.5 + 0.5, 1e-6);
  }
}

// Random planes through closed meshes, convex and not, with a through hole and with a hole
// in the middle: every half is closed and the halves' volumes add up to the whole.
TEST(MeshSlicerTest, RandomPlanesKeepHalvesClosedAndVolumeConserved) {
  struct Case {
    const char* name;
    platform::Mesh mesh;
  };
  const Case cases[] = {
      {"cube", testing::Box()},
      {"sphere", testing::UvSphere(1.0f, 16, 24)},
      {"torus", testing::Torus(1.0f, 0.35f, 24, 12)},
      {"L prism", testing::LPrism()},
      {"square frame", testing::SquareFrame()},
  };
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FragmentData data(c.mesh);
    const double volume = MeshMeasures::SignedVolume(c.mesh);
    ASSERT_GT(volume, 0.0);
    ASSERT_TRUE(MeshMeasures::IsClosed(c.mesh));
    const platform::Bounds bounds = c.mesh.GetBounds();
    for (int round = 0; round < 25; ++round) {
      const Vector3 normal(u(rng), u(rng), u(rng));
      const Vector3 origin = bounds.center + bounds.extents * 0.8f * Vector3(u(rng), u(rng), u(rng));
      SCOPED_TRACE(round);
      const Halves halves = Cut(data, normal, origin);
      EXPECT_TRUE(IsClosed(halves.top));
      EXPECT_TRUE(IsClosed(halves.bottom));
      EXPECT_NEAR((Volume(halves.top) + Volume(halves.bottom)) / volume, 1.0, 1e-4);
      EXPECT_GE(Volume(halves.top), -1e-6);
      EXPECT_GE(Volume(halves.bottom), -1e-6);
    }
  }
}

}  // namespace
}  // namespace fracture
