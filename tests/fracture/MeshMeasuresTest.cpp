/*
 * Tests the edge report and signed volume of MeshMeasures, largely on boxes whose edge counts and
 * volumes are known. Box builds a closed surface, and the tests then damage it in one controlled
 * way: flipping triangles, shifting corner copies, removing a triangle or adding some. The last
 * test has no known answers, so it compares the merge within a tolerance with BruteForceReport, a
 * slow pairwise reference, on random points. Several tests rely on the order in which Box emits
 * its faces and corners, so changing that order changes what they check.
 */
#include "fracture/MeshMeasures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace fracture {
namespace {

using platform::Vector3;

// Each run of three indices is one triangle; its winding decides which way it faces.
struct TriangleSoup {
  std::vector<Vector3> positions;
  std::vector<int> indices;
};

// An axis-aligned box with outward-facing triangles. With `splitFaces` every face has its own four
// corner copies, as a mesh with hard edges does.
TriangleSoup Box(const Vector3& lo, const Vector3& hi, bool splitFaces) {
  TriangleSoup soup;
  // Bits 0, 1 and 2 of i choose hi over lo for x, y and z: corner 5 (binary 101) is (hi.x, lo.y,
  // hi.z).
  auto corner = [&](int i) { return Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
  if (!splitFaces) {
    // Corner i lands at position i, so the corner numbers in `face` already serve as vertex
    // indices when faces are not split.
    for (int i = 0; i < 8; ++i) soup.positions.push_back(corner(i));
  }
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      std::vector<int> face;  // the four corners with bit `axis` equal to `side`, in a cycle
      // Neighbours in 0, 1, 3, 2 differ in one bit, so the walk follows the sides of the face;
      // counting 0, 1, 2, 3 would jump across a diagonal.
      for (int k : {0, 1, 3, 2}) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        // For axis 1, side 1 and k = 3, u is 2 and v is 0, which gives 2 | 4 | 1 = corner 7.
        face.push_back((side << axis) | ((k & 1) << u) | (((k >> 1) & 1) << v));
      }
      if (splitFaces) {
        for (int& c : face) {
          soup.positions.push_back(corner(c));
          // Overwrites the corner number with the index of its new copy, so the position has to be
          // pushed first.
          c = static_cast<int>(soup.positions.size()) - 1;
        }
      }
      Vector3 outward(0.0f);
      outward[axis] = side ? 1.0f : -1.0f;
      const Vector3& a = soup.positions[static_cast<size_t>(face[0])];
      const Vector3& b = soup.positions[static_cast<size_t>(face[1])];
      const Vector3& c = soup.positions[static_cast<size_t>(face[2])];
      // The cycle turns towards +axis, so the side 0 faces get reversed. Swapping entries 1 and 3
      // does that while keeping the diagonal from 0 to 2.
      if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(face[1], face[3]);
      soup.indices.insert(soup.indices.end(), {face[0], face[1], face[2], face[0], face[2], face[3]});
    }
  }
  return soup;
}

TEST(MeshMeasuresTest, BoxesAreClosedWithTheirVolume) {
  struct Case {
    const char* name;
    Vector3 lo, hi;
    bool split;
    double volume;
  };
  const Case cases[] = {
      {"unit cube, shared corners", {0, 0, 0}, {1, 1, 1}, false, 1.0},
      {"unit cube, hard edges", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 1.0},
      {"far from the origin", {1000, 2000, -3000}, {1001, 2002, -2997}, true, 6.0},
      {"thin slab", {0, 0, 0}, {10, 10, 0.001f}, false, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TriangleSoup box = Box(c.lo, c.hi, c.split);
    const MeshMeasures::EdgeReport report = MeshMeasures::AnalyseEdges(box.positions, box.indices);
    EXPECT_TRUE(report.closed());
    // 12 box edges plus one diagonal on each of 6 faces. The split boxes have 24 positions yet
    // expect the same 18, so coincident copies must count as one corner.
    EXPECT_EQ(report.edgeCount, 18);
    EXPECT_NEAR(MeshMeasures::SignedVolume(box.positions, box.indices), c.volume, 1e-6 * c.volume);
  }
}

TEST(MeshMeasuresTest, InwardFacingSurfaceHasNegativeVolume) {
  TriangleSoup box = Box({0, 0, 0}, {2, 1, 1}, false);
  // Swapping two corners turns a triangle over but leaves its three edges in place, so the surface
  // stays closed while the volume changes sign.
  for (size_t t = 0; t < box.indices.size(); t += 3) std::swap(box.indices[t + 1], box.indices[t + 2]);
  EXPECT_NEAR(MeshMeasures::SignedVolume(box.positions, box.indices), -2.0, 1e-9);
  EXPECT_TRUE(MeshMeasures::IsClosed(box.positions, box.indices));
}

TEST(MeshMeasuresTest, CopiesMergeOnlyWithinTheTolerance) {
  // Moving one face's copies a little keeps the box closed; moving them further opens its edges.
  for (const auto& [shift, closed] : std::vector<std::pair<float, bool>>{
           {0.0f, true}, {4e-6f, true}, {9e-6f, true}, {2e-5f, false}, {1e-3f, false}}) {
    SCOPED_TRACE(shift);
    TriangleSoup box = Box({0, 0, 0}, {1, 1, 1}, true);
    // The first four positions are the copies on the x = 0 face. Their counterparts on the
    // neighbouring faces stay put, so `shift` is the gap the merge has to bridge.
    for (int i = 0; i < 4; ++i) box.positions[static_cast<size_t>(i)].y += shift;
    EXPECT_EQ(MeshMeasures::AnalyseEdgesWithin(box.positions, box.indices).closed(), closed);
  }
}

TEST(MeshMeasuresTest, OpenAndOverSharedEdgesAreCounted) {
  TriangleSoup holed = Box({0, 0, 0}, {1, 1, 1}, false);
  // Dropping the last triangle leaves each of its three edges with a single user.
  holed.indices.resize(holed.indices.size() - 3);
  const auto open = MeshMeasures::AnalyseEdges(holed.positions, holed.indices);
  EXPECT_EQ(open.openEdgeCount, 3);
  EXPECT_FALSE(open.closed());

  // A fin: a third triangle on one edge of a closed box.
  TriangleSoup fin = Box({0, 0, 0}, {1, 1, 1}, false);
  fin.positions.push_back({0.5f, 5, 5});
  // The two triangles lie back to back, so the edges from vertex 8 have two users each and none is
  // open. Edge 0-1 goes from two users to four.
  fin.indices.insert(fin.indices.end(), {0, 1, 8, 1, 0, 8});
  const auto shared = MeshMeasures::AnalyseEdges(fin.positions, fin.indices);
  EXPECT_EQ(shared.overSharedEdgeCount, 1);
  EXPECT_EQ(shared.openEdgeCount, 0);
  EXPECT_FALSE(shared.closed());
}

TEST(MeshMeasuresTest, TrianglesWithMergedCornersAreLeftOut) {
  TriangleSoup box = Box({0, 0, 0}, {1, 1, 1}, false);
  box.positions.push_back({3e-6f, 0, 0});  // merges with corner 0
  // After the merge this reads 0, 0, 7. Its edges must not be counted, or 0-7, a diagonal through
  // the box, would join the report.
  box.indices.insert(box.indices.end(), {0, 8, 7});
  const auto report = MeshMeasures::AnalyseEdgesWithin(box.positions, box.indices);
  EXPECT_EQ(report.degenerateTriangleCount, 1);
  EXPECT_TRUE(report.closed());
}

TEST(MeshMeasuresTest, EmptyAndNonFiniteInput) {
  EXPECT_TRUE(MeshMeasures::IsClosed({}, {}));
  EXPECT_EQ(MeshMeasures::SignedVolume({}, {}), 0.0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Vector3> odd = {{nan, 0, 0}, {nan, 0, 0}, {inf, 1, 0}, {0, 1e30f, 0}};
  // The triangles share only edge 1-2, so the other four edges are open. Had the two NaN points
  // merged, the first triangle would be degenerate.
  const std::vector<int> tris = {0, 1, 2, 1, 2, 3};
  const auto report = MeshMeasures::AnalyseEdges(odd, tris);
  EXPECT_EQ(report.degenerateTriangleCount, 0);  // NaN never merges, not even with itself
  EXPECT_FALSE(report.closed());
}

TEST(MeshMeasuresTest, BadIndicesAreRejected) {
  const std::vector<Vector3> three(3);
  // Index 3 is one past the last vertex; the other two calls try a negative index and a count that
  // is not a multiple of three.
  EXPECT_THROW(MeshMeasures::IsClosed(three, std::vector<int>{0, 1, 3}), std::out_of_range);
  EXPECT_THROW(MeshMeasures::SignedVolume(three, std::vector<int>{0, -1, 2}), std::out_of_range);
  EXPECT_THROW(MeshMeasures::IsClosed(three, std::vector<int>{0, 1}), std::invalid_argument);
}

TEST(MeshMeasuresTest, MeshFormReadsEveryTriangleSubmesh) {
  const TriangleSoup box = Box({0, 0, 0}, {2, 2, 2}, true);
  platform::Mesh mesh;
  mesh.SetVertices(box.positions);
  mesh.SetSubMeshCount(2);
  // Two faces as the "cut face" submesh: either submesh alone is open, both together closed.
  mesh.SetTriangles(std::span<const int>(box.indices).first(box.indices.size() - 12), 0);
  // Twelve indices are two faces of two triangles each, here the pair facing along z, since Box
  // emits axis 2 last.
  mesh.SetTriangles(std::span<const int>(box.indices).last(12), 1);
  EXPECT_TRUE(MeshMeasures::IsClosed(mesh));
  EXPECT_NEAR(MeshMeasures::SignedVolume(mesh), 8.0, 1e-9);
}

// The hashed merge must give what the plain pairwise scan gives: each point joins the first
// earlier surviving point within the tolerance.
MeshMeasures::EdgeReport BruteForceReport(const std::vector<Vector3>& positions,
                                          const std::vector<int>& indices) {
  std::vector<int> merged(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    merged[i] = static_cast<int>(i);
    for (size_t j = 0; j < i; ++j) {
      // Only surviving points attract others, so merging does not chain: with points at 0, 0.8e-5
      // and 1.6e-5 on a line, the second joins the first, but the third stays separate.
      if (merged[j] != static_cast<int>(j)) continue;
      const glm::dvec3 d = glm::dvec3(positions[i]) - glm::dvec3(positions[j]);
      // 1e-10 is the square of the 1e-5 tolerance. Converting to double before subtracting keeps
      // float rounding out of this borderline comparison.
      if (glm::dot(d, d) < 1e-10) {
        merged[i] = static_cast<int>(j);
        break;
      }
    }
  }
  MeshMeasures::EdgeReport report;
  std::map<std::pair<int, int>, int> uses;
  for (size_t t = 0; t < indices.size(); t += 3) {
    const int a = merged[static_cast<size_t>(indices[t])], b = merged[static_cast<size_t>(indices[t + 1])],
              c = merged[static_cast<size_t>(indices[t + 2])];
    if (a == b || b == c || a == c) {
      ++report.degenerateTriangleCount;
      continue;
    }
    // Ordering the pair makes a-b and b-a the same key, whichever way each triangle runs along the
    // edge.
    for (auto [p, q] : {std::pair{a, b}, {b, c}, {c, a}}) ++uses[{std::min(p, q), std::max(p, q)}];
  }
  report.edgeCount = static_cast<int>(uses.size());
  for (const auto& [edge, count] : uses) {
    // The comparisons add 0 or 1; an edge with exactly two users raises neither counter.
    report.openEdgeCount += count == 1;
    report.overSharedEdgeCount += count > 2;
  }
  return report;
}

TEST(MeshMeasuresTest, HashedMergeMatchesPairwiseScanOnNearCoincidentPoints) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> site(0, 5);
  std::uniform_real_distribution<float> jitter(-8e-6f, 8e-6f);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Points jittered around a few grid sites, so many pairs sit near the tolerance.
    std::vector<Vector3> positions;
    for (int i = 0; i < 150; ++i) {
      // Sites are 1.5e-5 apart and the jitter reaches 8e-6 either way per axis, so points of one
      // site may end up too far apart to merge while points of neighbouring sites may come close
      // enough.
      positions.push_back(Vector3(site(rng), site(rng), site(rng)) * 1e-5f * 1.5f +
                          Vector3(jitter(rng), jitter(rng), jitter(rng)));
    }
    std::uniform_int_distribution<int> pick(0, static_cast<int>(positions.size()) - 1);
    std::vector<int> indices;
    // The picks may repeat an index, so some triangles are degenerate even before merging.
    for (int t = 0; t < 300; ++t) indices.insert(indices.end(), {pick(rng), pick(rng), pick(rng)});
    const auto fast = MeshMeasures::AnalyseEdgesWithin(positions, indices);
    const auto slow = BruteForceReport(positions, indices);
    EXPECT_EQ(fast.edgeCount, slow.edgeCount);
    EXPECT_EQ(fast.openEdgeCount, slow.openEdgeCount);
    EXPECT_EQ(fast.overSharedEdgeCount, slow.overSharedEdgeCount);
    EXPECT_EQ(fast.degenerateTriangleCount, slow.degenerateTriangleCount);
  }
}

}  // namespace
}  // namespace fracture
