#include "fracture/MeshSlicer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "fracture/MathUtils.h"
#include "fracture/MeshMeasures.h"
#include "fracture/MeshUtils.h"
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

  // Adjacent split triangles share their crossing point: one cut vertex per outline corner, the
  // same list in both halves, and every vertex starts exactly one edge and ends exactly one.
  ASSERT_EQ(bottom.CutVertices.size(), top.CutVertices.size());
  ASSERT_EQ(top.CutVertices.size(), top.Constraints.size());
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
  // The bottom cap is built from the top's points, so both caps meet their surfaces.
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

TEST(MeshSlicerTest, VertexOnThePlaneBordersBothHalvesAndSplitsNothing) {
  // One triangle with its third vertex on the plane and two below: it stays whole in the bottom
  // half, and the top gets no sliver of zero area.
  FragmentData data(0, 0);
  data.Vertices = {MeshVertex({0, -1, 0}, {0, 0, -1}, {0, 0}), MeshVertex({1, -1, 0}, {0, 0, -1}, {1, 0}),
                   MeshVertex({0.5f, 0, 0}, {0, 0, -1}, {0.5f, 1})};
  data.AddTriangle(0, 1, 2, SlicedMeshSubmesh::Default);
  data.IndexMap.assign(3, 0);
  const Halves halves = Cut(data, Vector3(0, 1, 0), Vector3(0.0f));
  EXPECT_TRUE(halves.top.Triangles[0].empty());
  ASSERT_EQ(halves.bottom.Triangles[0].size(), 3u);
  EXPECT_TRUE(halves.top.CutVertices.empty());
  EXPECT_TRUE(halves.bottom.Triangles[1].empty());
}

// A triangle with its lone vertex c on top and a, b below, where a lies so close to the plane that
// the crossing parameter of the edge c -> a (the slicer intersects every edge from its top end)
// comes out just above 1: the crossing test of the predicates rejects it.
bool FindRoundingCase(std::mt19937& rng, Vector3& a, Vector3& b, Vector3& c, Vector3& n,
                      Vector3& o) {
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int attempt = 0; attempt < 200000; ++attempt) {
    n = Vector3(u(rng), u(rng), u(rng));
    o = Vector3(u(rng), u(rng), u(rng));
    const Vector3 tangent = glm::normalize(glm::cross(n, Vector3(u(rng), u(rng), u(rng))));
    a = o + tangent * u(rng);
    if (glm::dot(n, a - o) >= 0.0f) continue;
    c = a + n * (0.5f + std::abs(u(rng))) + tangent * u(rng);
    b = a + glm::cross(n, tangent) * 0.7f - n * 0.2f;
    Vector3 x;
    float s = 0.0f;
    if (glm::dot(n, c - o) >= 0.0f && glm::dot(n, b - o) < 0.0f &&
        !MathUtils::LinePlaneIntersection(c, a, n, o, x, s)) {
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
  // Dropping the triangle would leave a hole in both halves; kept, its pieces cover it.
  ASSERT_FALSE(halves.top.Triangles[0].empty());
  ASSERT_FALSE(halves.bottom.Triangles[0].empty());
  double area = 0.0;
  for (const FragmentData* half : {&halves.top, &halves.bottom}) {
    const auto& t = half->Triangles[0];
    for (std::size_t i = 0; i < t.size(); i += 3) {
      area += 0.5 * glm::length(glm::cross(half->Vertices[t[i + 1]].position - half->Vertices[t[i]].position,
                                           half->Vertices[t[i + 2]].position - half->Vertices[t[i]].position));
    }
  }
  EXPECT_NEAR(area, 0.5 * glm::length(glm::cross(b - a, c - a)), 1e-5);
}

// An edge nearly parallel to the plane whose crossing, computed from its two ends, differs by
// more than the weld tolerance.
bool FindIllConditionedEdge(std::mt19937& rng, Vector3& p, Vector3& q, Vector3& n, Vector3& o) {
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int attempt = 0; attempt < 200000; ++attempt) {
    n = glm::normalize(Vector3(u(rng), u(rng), u(rng)));
    o = Vector3(u(rng), u(rng), u(rng));
    const Vector3 along = glm::normalize(glm::cross(n, Vector3(u(rng), u(rng), u(rng))));
    p = o + along * (2.0f + u(rng)) + n * std::abs(u(rng)) * 1e-5f;
    q = o - along * (2.0f + u(rng)) - n * std::abs(u(rng)) * 1e-5f;
    if (glm::dot(n, p - o) < 0.0f || glm::dot(n, q - o) >= 0.0f) continue;
    Vector3 x1, x2;
    float s1 = 0.0f, s2 = 0.0f;
    if (MathUtils::LinePlaneIntersection(p, q, n, o, x1, s1) &&
        MathUtils::LinePlaneIntersection(q, p, n, o, x2, s2) && glm::length(x1 - x2) > 2e-5f) {
      return true;
    }
  }
  return false;
}

TEST(MeshSlicerTest, EdgeSharedByTwoSplitTrianglesCrossesAtOnePoint) {
  std::mt19937 rng(5);
  Vector3 p, q, n, o;
  ASSERT_TRUE(FindIllConditionedEdge(rng, p, q, n, o));
  // (p, q, r): lone vertex p on top; (q, p, t): lone vertex q below. Both split the edge p-q.
  const Vector3 side = glm::cross(n, q - p);
  const Vector3 r = q + side * 0.3f - n;      // below
  const Vector3 t = p - side * 0.3f + n;      // above
  FragmentData data(0, 0);
  data.Vertices = {MeshVertex(p), MeshVertex(q), MeshVertex(r), MeshVertex(t)};
  data.IndexMap.assign(4, 0);
  data.AddTriangle(0, 1, 2, SlicedMeshSubmesh::Default);
  data.AddTriangle(1, 0, 3, SlicedMeshSubmesh::Default);
  const Halves halves = Cut(data, n, o);
  // The two triangles' crossings on p-q are one and the same point (or p, when it lies within the
  // plane tolerance): the outline is one chain, the same in both halves, and every outline point
  // is exactly a vertex of both surfaces.
  ASSERT_EQ(halves.top.CutVertices.size(), halves.top.Constraints.size() + 1);
  ASSERT_EQ(halves.bottom.CutVertices.size(), halves.top.CutVertices.size());
  for (std::size_t i = 0; i < halves.top.CutVertices.size(); ++i) {
    const Vector3 point = halves.top.CutVertices[i].position;
    EXPECT_EQ(halves.bottom.CutVertices[i].position, point);
    for (const FragmentData* half : {&halves.top, &halves.bottom}) {
      EXPECT_TRUE(std::any_of(half->Vertices.begin(), half->Vertices.end(),
                              [&](const MeshVertex& v) { return v.position == point; }));
    }
  }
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

// The outline of a cut through an earlier cap: a run of nearly collinear points where the new
// plane crosses the old cap's triangles (taken from a sphere fractured into 16 pieces).
TEST(MeshSlicerTest, CapOfAnOutlineWithNearlyCollinearPointsCoversIt) {
  const std::vector<Vector3> points = {
      {-0.637512445f, -0.615132213f, 0.418788046f},
      {-0.652020693f, -0.591404736f, 0.429216504f},
      {-0.635699689f, -0.618096888f, 0.417485058f},
      {-0.581274271f, -0.707106769f, 0.378364414f},
      {-0.477747113f, -0.800022364f, 0.319535613f},
      {-0.404205918f, -0.866025507f, 0.277746171f},
      {0.261088014f, -0.964875281f, 0.00134371966f},
      {0.258387387f, -0.965925872f, 0.00216951966f},
      {0.265482277f, -0.96316582f, 0.0f},
      {-0.296160996f, -0.91612792f, 0.225911587f},
      {-0.188772693f, -0.965925872f, 0.174392059f},
      {0.297822088f, -0.948982418f, -0.00956204534f},
      {0.122986577f, -0.982474446f, 0.0509427153f},
      {0.0703220218f, -0.986907125f, 0.0703220218f},
      {0.0347120464f, -0.988058209f, 0.0838022977f},
      {-4.25530144e-09f, -0.98718363f, 0.0973499566f},
      {-0.0483619384f, -0.983362317f, 0.116756015f},
      {-0.164223194f, -0.969424188f, 0.164223194f},
      {-0.165801913f, -0.0489949808f, 0.352607071f},
      {-0.182062194f, -0.0413429216f, 0.360430777f},
      {-0.0407547727f, -0.107841805f, 0.292440176f},
      {0.151029587f, -0.198094979f, 0.200162515f},
      {-0.571295857f, -0.496920526f, 0.417401135f},
      {-0.566748261f, -0.491597831f, 0.41673556f},
      {-0.478722423f, -0.388568193f, 0.403851569f},
      {-0.44553861f, -0.349728256f, 0.398994654f},
      {-0.404964566f, -0.302238405f, 0.393056035f},
      {-0.375219822f, -0.267423809f, 0.388702363f},
      {-0.365648568f, -0.256221175f, 0.387301564f},
      {0.154449821f, -0.215590477f, 0.195275992f},
      {0.153663263f, -0.211566985f, 0.196399748f},
      {0.153072223f, -0.208543777f, 0.197244108f},
      {0.152580261f, -0.206026793f, 0.197947204f},
      {0.155584961f, -0.221397102f, 0.19365418f},
      {0.182494402f, -0.359046906f, 0.155208275f},
      {0.158500522f, -0.236311138f, 0.189488649f},
  };
  const std::vector<std::pair<int, int>> edges = {{0,1},{2,0},{3,2},{4,3},{5,4},{6,7},{8,6},{9,5},{10,9},{11,8},{7,12},{12,13},{13,14},{14,15},{15,16},{16,17},{17,10},{19,18},{18,20},{20,21},{1,22},{22,23},{23,24},{24,25},{25,26},{26,27},{27,28},{28,19},{30,29},{31,30},{32,31},{21,32},{29,33},{34,11},{35,34},{33,35}};
  const Vector3 capNormal(-0.342110991f, 0.181213021f, -0.888259888f);
  FragmentData top(0, 0), bottom(0, 0);
  for (const Vector3& p : points) {
    top.AddCutFaceVertex(p, Vector3(0.0f), Vector2(0.0f));
    bottom.AddCutFaceVertex(p, Vector3(0.0f), Vector2(0.0f));
  }
  for (const auto& [v1, v2] : edges) top.Constraints.emplace_back(v1, v2);
  MeshSlicer::FillCutFaces(top, bottom, capNormal, {1, 1}, {0, 0});

  // A simple polygon of n corners takes n - 2 triangles, and they cover its area.
  EXPECT_EQ(top.Triangles[1].size(), 3 * (points.size() - 2));
  Vector3 areaVector(0.0f);
  for (const auto& [v1, v2] : edges) areaVector += glm::cross(points[v1], points[v2]);
  EXPECT_NEAR(CapArea(top), 0.5 * glm::length(areaVector), 1e-6);
}

// Non-finite, huge, tiny and coincident coordinates, degenerate triangles and odd normals: the
// halves stay well-formed (every index addresses a vertex), so they can always become meshes.
TEST(MeshSlicerTest, GarbageInputGivesWellFormedHalves) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float pool[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-30f, 1e30f, -3.4e38f, inf, -inf, nan, 1e-6f};
  std::mt19937 rng(31337);
  std::uniform_int_distribution<int> pick(0, 11);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  const auto coordinate = [&] { return pick(rng) < 6 ? u(rng) : pool[pick(rng)]; };
  for (int round = 0; round < 200; ++round) {
    FragmentData data(0, 0);
    const int count = 3 + round % 40;
    for (int i = 0; i < count; ++i) {
      data.Vertices.emplace_back(Vector3(coordinate(), coordinate(), coordinate()),
                                 Vector3(coordinate(), coordinate(), coordinate()), Vector2(coordinate()));
    }
    std::uniform_int_distribution<int> vertex(0, count - 1);
    for (int t = 0; t < count * 2; ++t) {
      data.AddTriangle(vertex(rng), vertex(rng), vertex(rng),
                       t % 3 == 0 ? SlicedMeshSubmesh::CutFace : SlicedMeshSubmesh::Default);
    }
    data.IndexMap.assign(data.Vertices.size(), 0);
    const Vector3 normal(coordinate(), coordinate(), coordinate());
    const Vector3 origin(coordinate(), coordinate(), coordinate());
    SCOPED_TRACE(round);
    const Halves halves = Cut(data, normal, origin);
    const Halves again = Cut(halves.top, Vector3(u(rng), u(rng), u(rng)), Vector3(0.0f));
    for (const FragmentData* half : {&halves.top, &halves.bottom, &again.top, &again.bottom}) {
      for (const auto& list : half->Triangles) {
        for (int index : list) ASSERT_TRUE(index >= 0 && index < half->vertexCount());
      }
      const platform::Mesh mesh = half->ToMesh();
      std::size_t islandIndices = 0;
      for (const platform::Mesh& island : MeshUtils::FindDisconnectedMeshes(mesh)) {
        islandIndices += static_cast<std::size_t>(island.IndexCount());
      }
      EXPECT_EQ(islandIndices, static_cast<std::size_t>(half->triangleCount()));
    }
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
