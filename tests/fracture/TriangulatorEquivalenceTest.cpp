// Regression guard for the triangulators' exact results. The insertion order, the bin order, the
// tie rules and the swap bookkeeping are all fixed, so a faster implementation must give the very
// same triangles, table rows, normalised coordinates, scale factor, caller-edge bookkeeping and
// warnings. Each case below hashes all of that; a hash that changes means the results changed.
//
// A deliberate change of the algorithm (a different tie rule, a different bookkeeping step) does
// change them: check the new results by the behaviour tests first, then replace the pinned hashes
// below with the ones the failures print.
//
// The hashes pin the procedures for inputs up to kLargeTriangulationInput points. Larger inputs
// take the large-input paths, whose order and constraint insertion are free to change; they are
// checked by their properties in LargeTriangulationTest.
//
// The inputs come from a fixed integer generator (not the standard distributions, whose output
// differs between standard libraries). The hashes assume IEEE single precision without fused
// multiply-add contraction, as the x86-64 builds compile it, and the C library's sin and cos.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fracture/ConstrainedTriangulator.h"
#include "fracture/Triangulator.h"
#include "platform/core/Log.h"

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;

constexpr float kPi = 3.14159265f;

// SplitMix64: the same sequence on every platform.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, 1) with 24 random bits.
  float Unit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
  int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

 private:
  std::uint64_t state_;
};

class Hash {
 public:
  void Add(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      value_ ^= (value >> (8 * i)) & 0xFFu;
      value_ *= 0x100000001B3ull;
    }
  }
  void Add(int value) { Add(static_cast<std::uint32_t>(value)); }
  void Add(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Add(bits);
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// Reads the protected triangle table, which fixes every row, not only the kept ones: the six
// columns of each row, whatever the table's memory layout.
template <typename Base>
class Probe : public Base {
 public:
  using Base::Base;
  std::vector<int> Table() const {
    std::vector<int> table;
    for (int r = 0; r < this->triangleCount; ++r) {
      const int* row = this->Row(r);
      table.insert(table.end(), row, row + 6);
    }
    return table;
  }
};
using DelaunayProbe = Probe<Triangulator>;
using ConstrainedProbe = Probe<ConstrainedTriangulator>;

struct Input {
  std::vector<MeshVertex> vertices;
  std::vector<EdgeConstraint> constraints;
  Vector3 normal{0.0f, 0.0f, 1.0f};
  bool constrained = false;
};

void AddPoint(Input& input, float x, float y) {
  input.vertices.emplace_back(Vector3(x, y, 0.0f));
}

void AddLoop(Input& input, int first, int count, bool reversed) {
  for (int i = 0; i < count; ++i) {
    const int a = first + i;
    const int b = first + (i + 1) % count;
    input.constraints.push_back(reversed ? EdgeConstraint(b, a) : EdgeConstraint(a, b));
  }
  input.constrained = true;
}

Input RandomPoints(int count, std::uint64_t seed) {
  Input input;
  Generator random(seed);
  for (int i = 0; i < count; ++i) AddPoint(input, random.Unit(), random.Unit());
  return input;
}

// The points of an outline run counter-clockwise in the plane; in the projection frame (whose
// first axis is point 0 - point 1) that is clockwise, the side the triangulator keeps.
void AddStar(Input& input, int count, float centreX, float centreY, float size, bool jagged,
             Generator& random) {
  for (int i = 0; i < count; ++i) {
    const float theta = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
    const float radius = jagged ? 1.0f + 0.3f * random.Unit() : 1.0f + 0.3f * std::sin(7.0f * theta);
    AddPoint(input, centreX + size * radius * std::cos(theta),
             centreY + size * radius * std::sin(theta));
  }
}

Input Star(int count, bool jagged, bool reversed, std::uint64_t seed) {
  Input input;
  Generator random(seed);
  AddStar(input, count, 0.0f, 0.0f, 1.0f, jagged, random);
  AddLoop(input, 0, count, reversed);
  return input;
}

Input Grid(int side, bool withOutline) {
  Input input;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) AddPoint(input, static_cast<float>(x), static_cast<float>(y));
  }
  if (withOutline) {
    const auto at = [side](int x, int y) { return y * side + x; };
    std::vector<int> ring;
    for (int x = 0; x < side - 1; ++x) ring.push_back(at(x, 0));
    for (int y = 0; y < side - 1; ++y) ring.push_back(at(side - 1, y));
    for (int x = side - 1; x > 0; --x) ring.push_back(at(x, side - 1));
    for (int y = side - 1; y > 0; --y) ring.push_back(at(0, y));
    for (std::size_t i = 0; i < ring.size(); ++i) {
      input.constraints.emplace_back(ring[(i + 1) % ring.size()], ring[i]);
    }
    // A diagonal through grid points and a knight's-move chord: constraints that run through
    // or close by other points.
    input.constraints.emplace_back(at(1, 1), at(side - 2, side - 2));
    input.constraints.emplace_back(at(1, side - 2), at(side - 2, 2));
    input.constrained = true;
  }
  return input;
}

Input StarWithHole(int outer, int inner, int interior, std::uint64_t seed) {
  Input input;
  Generator random(seed);
  AddStar(input, outer, 0.0f, 0.0f, 1.0f, true, random);
  AddStar(input, inner, 0.1f, -0.05f, 0.35f, true, random);
  for (int i = 0; i < interior; ++i) {
    const float theta = 2.0f * kPi * random.Unit();
    const float radius = 0.5f + 0.45f * random.Unit();
    AddPoint(input, radius * std::cos(theta), radius * std::sin(theta));
  }
  AddLoop(input, 0, outer, false);
  AddLoop(input, outer, inner, true);
  return input;
}

// Constraints between random points cross each other, so later ones swap earlier ones away
// again; some records carry triangle fields, as a caller may hand them in.
Input RandomConstraints(int count, int constraintCount, std::uint64_t seed) {
  Input input = RandomPoints(count, seed);
  Generator random(seed + 1);
  const int rows = 2 * count + 1;
  for (int i = 0; i < constraintCount; ++i) {
    EdgeConstraint edge(random.Below(count), random.Below(count));
    if (i % 4 == 0) {
      edge.t1 = random.Below(rows);
      edge.t2 = random.Below(rows);
      edge.t1Edge = 3 + random.Below(3);
    }
    input.constraints.push_back(edge);
  }
  input.constrained = true;
  return input;
}

Input NearlyCollinear(int count, std::uint64_t seed) {
  Input input;
  Generator random(seed);
  AddPoint(input, 1.0f, 0.0f);
  AddPoint(input, 0.0f, 0.0f);
  for (int i = 1; i < count - 1; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(count - 1);
    AddPoint(input, x, (random.Unit() - 0.5f) * 2e-6f);
  }
  AddPoint(input, 0.5f, 0.4f);
  AddPoint(input, 0.3f, -0.3f);
  const int last = static_cast<int>(input.vertices.size());
  // Along the run, then around through the two points off the line.
  for (int i = 2; i + 1 < last - 2; ++i) input.constraints.emplace_back(i, i + 1);
  input.constraints.emplace_back(1, last - 2);
  input.constraints.emplace_back(last - 2, 0);
  input.constraints.emplace_back(0, last - 1);
  input.constraints.emplace_back(last - 1, 1);
  input.constrained = true;
  return input;
}

Input WithDuplicates(int count, std::uint64_t seed, bool constrained) {
  Input input;
  Generator random(seed);
  AddStar(input, count, 0.0f, 0.0f, 1.0f, true, random);
  AddLoop(input, 0, count, false);
  input.constrained = constrained;
  for (int i = 0; i < count / 5; ++i) {
    input.vertices.push_back(input.vertices[static_cast<std::size_t>(random.Below(count))]);
  }
  return input;
}

// Spikes ten times deeper than the star's radius variation: constraints cross long runs of
// edges, quads come up non-convex and go back to the queue, and the restore makes several passes.
Input DeepSpikes(int count, std::uint64_t seed) {
  Input input;
  Generator random(seed);
  for (int i = 0; i < count; ++i) {
    const float theta = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
    const float radius = 1.0f + 3.0f * random.Unit();
    AddPoint(input, radius * std::cos(theta), radius * std::sin(theta));
  }
  AddLoop(input, 0, count, false);
  return input;
}

// A jagged outline whose records partly carry triangle fields, as a caller may hand them in: the
// swaps of every constraint then also rewrite caller records.
Input StarWithTrackedRecords(int count, std::uint64_t seed) {
  Input input = Star(count, true, false, seed);
  Generator random(seed + 1);
  const int rows = 2 * count + 1;
  for (std::size_t i = 0; i < input.constraints.size(); i += 3) {
    EdgeConstraint& edge = input.constraints[i];
    edge.t1 = random.Below(rows);
    edge.t2 = random.Below(rows);
    edge.t1Edge = 3 + random.Below(3);
  }
  return input;
}

// A jagged outline and hole snapped to a coarse lattice: runs of collinear and co-circular
// points, and points that coincide.
Input LatticeStarWithHole(int outer, int inner, std::uint64_t seed) {
  Input input = StarWithHole(outer, inner, 0, seed);
  for (MeshVertex& vertex : input.vertices) {
    vertex.position.x = std::round(vertex.position.x * 24.0f) / 24.0f;
    vertex.position.y = std::round(vertex.position.y * 24.0f) / 24.0f;
  }
  return input;
}

Input Tilted(Input input) {
  // The same points on a tilted plane: the projection frame is no longer the xy plane.
  const Vector3 u = glm::normalize(Vector3(1.0f, 0.2f, -0.4f));
  const Vector3 v = glm::normalize(glm::cross(Vector3(0.3f, 1.0f, 0.5f), u));
  for (MeshVertex& vertex : input.vertices) {
    vertex.position = u * vertex.position.x + v * vertex.position.y + Vector3(2.0f, -1.0f, 3.0f);
  }
  input.normal = glm::cross(u, v) * 3.0f;
  return input;
}

template <typename Probe>
void HashRun(Probe& triangulator, const std::vector<int>& result, int pointCount, Hash& hash) {
  hash.Add(static_cast<int>(result.size()));
  for (const int index : result) hash.Add(index);
  hash.Add(triangulator.normalizationScaleFactor);
  for (int i = 0; i < pointCount; ++i) {
    const TriangulationPoint& point = triangulator.points[static_cast<std::size_t>(i)];
    hash.Add(point.coords.x);
    hash.Add(point.coords.y);
    hash.Add(point.bin);
    hash.Add(point.index);
  }
  const std::vector<int> table = triangulator.Table();
  hash.Add(static_cast<int>(table.size()));
  for (const int value : table) hash.Add(value);
}

std::uint64_t RunAndHash(Input input) {
  Hash hash;
  platform::LogCapture log;
  const int pointCount = static_cast<int>(input.vertices.size());
  if (input.constrained) {
    ConstrainedProbe triangulator(input.vertices, input.constraints, input.normal);
    const std::vector<int> result = triangulator.Triangulate();
    HashRun(triangulator, result, pointCount, hash);
    for (const EdgeConstraint& edge : input.constraints) {
      hash.Add(edge.v1), hash.Add(edge.v2), hash.Add(edge.t1), hash.Add(edge.t2);
      hash.Add(edge.t1Edge);
    }
  } else {
    DelaunayProbe triangulator(input.vertices, input.normal);
    const std::vector<int> result = triangulator.Triangulate();
    HashRun(triangulator, result, pointCount, hash);
  }
  hash.Add(static_cast<int>(log.Entries().size()));
  for (const platform::LogEntry& entry : log.Entries()) {
    for (const char c : entry.text) hash.Add(static_cast<int>(c));
  }
  return hash.Value();
}

struct Case {
  const char* name;
  std::function<Input()> make;
  std::uint64_t expected;
};

TEST(TriangulatorEquivalenceTest, ResultsMatchThePinnedHashes) {
  platform::Log::SetEcho(false);
  const Case cases[] = {
      {"3 points", [] { return RandomPoints(3, 1); }, 0x5b823ea87464f037ull},
      {"5 points, one bin", [] { return RandomPoints(5, 2); }, 0xf772ce583df829eaull},
      {"6 points, 2x2 bins", [] { return RandomPoints(6, 3); }, 0x9e0e8c56d82e238cull},
      {"40 points, 3x3 bins", [] { return RandomPoints(40, 4); }, 0xedfc46edc90df220ull},
      {"151 points, 4x4 bins", [] { return RandomPoints(151, 5); }, 0xc5da9685f5284c94ull},
      {"1000 random points", [] { return RandomPoints(1000, 6); }, 0xa8c7be65106077e6ull},
      {"2048 random points", [] { return RandomPoints(2048, 7); }, 0x56a0e2180982fb89ull},
      {"1000 random points, tilted plane", [] { return Tilted(RandomPoints(1000, 8)); }, 0x37a380214cd81c02ull},
      {"co-circular grid", [] { return Grid(17, false); }, 0xeb9d5ca9380e22d2ull},
      {"grid with outline and chords", [] { return Grid(13, true); }, 0x2769c4b3da2aa556ull},
      {"jagged star 64", [] { return Star(64, true, false, 9); }, 0xdb583883f55801bbull},
      {"jagged star 512", [] { return Star(512, true, false, 10); }, 0x0da295aefa7709aeull},
      {"jagged star 2048", [] { return Star(2048, true, false, 11); }, 0x49225f2e7756a9e1ull},
      {"jagged star 700 reversed", [] { return Star(700, true, true, 12); }, 0x18f2f84974699605ull},
      {"jagged star 900, tilted plane", [] { return Tilted(Star(900, true, false, 13)); }, 0xd30277a013853961ull},
      {"smooth star 512", [] { return Star(512, false, false, 14); }, 0xd6cec5cf97457b1dull},
      {"smooth star 1500", [] { return Star(1500, false, false, 15); }, 0xbc14b8d5f74644c0ull},
      {"star with a hole and inner points", [] { return StarWithHole(400, 120, 300, 16); }, 0x4316ff28d49446ddull},
      {"random crossing constraints", [] { return RandomConstraints(300, 80, 17); }, 0x53ae3a9b4b24a7eull},
      {"dense crossing constraints", [] { return RandomConstraints(60, 120, 18); }, 0xa0019fe0101cdfd2ull},
      {"nearly collinear run", [] { return NearlyCollinear(200, 19); }, 0xfbd2f21922cccb6full},
      {"duplicates, Delaunay", [] { return WithDuplicates(300, 20, false); }, 0xa4ad5f578e270f21ull},
      {"duplicates, constrained", [] { return WithDuplicates(300, 21, true); }, 0xf2f023b45bf048c7ull},
      {"jagged star 2047", [] { return Star(2047, true, false, 22); }, 0x98fb2cbd4707c093ull},
      {"deep spikes 1500", [] { return DeepSpikes(1500, 23); }, 0x542aed62e5685e58ull},
      {"jagged star 2000, caller records with triangles", [] { return StarWithTrackedRecords(2000, 24); }, 0x8106aed2f22c6d80ull},
      {"lattice star with a hole", [] { return LatticeStarWithHole(900, 300, 25); }, 0xdc86a5ec2a446179ull},
  };
  for (const Case& c : cases) {
    const std::uint64_t actual = RunAndHash(c.make());
    EXPECT_EQ(actual, c.expected) << c.name << ": now 0x" << std::hex << actual;
  }
  platform::Log::SetEcho(true);
}

}  // namespace
}  // namespace fracture
