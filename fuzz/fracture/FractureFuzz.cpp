// Fuzz target for the fracture geometry core: the Delaunay and constrained triangulators and the
// mesh slicer get point sets, outlines and small meshes decoded from the fuzz bytes, and the cut
// loop gets whole meshes (boxes, spheres, tori, overlapping shells) at any size and place. Coordinates
// come raw (so NaN, infinities and denormals appear), snapped to a coarse grid (duplicates,
// collinear and co-circular points), or as one repeated point. Every result must be well-formed:
// whole triangles whose indices lie inside the input.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <chrono>

#include "fracture/ConstrainedTriangulator.h"
#include "fracture/FractureEngine.h"
#include "fracture/MeshMeasures.h"
#include "fracture/FragmentData.h"
#include "fracture/MeshSlicer.h"
#include "fracture/Triangulator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "tests/fracture/FractureTestMeshes.h"

namespace {

using fracture::EdgeConstraint;
using fracture::FragmentData;
using fracture::MeshVertex;
using platform::Vector2;
using platform::Vector3;

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  float RawFloat() {
    std::uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
    float value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }

  // How coordinates are decoded for one input.
  enum class Coordinates { kRaw, kGrid, kCoincident };

  float Coordinate(Coordinates mode) {
    switch (mode) {
      case Coordinates::kRaw:
        return RawFloat();
      case Coordinates::kGrid:
        return static_cast<float>(Byte() % 8) * 0.25f;
      case Coordinates::kCoincident:
        return 1.5f;
    }
    return 0.0f;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckTriangles(const std::vector<int>& triangles, int count) {
  Require(triangles.size() % 3 == 0);
  for (const int index : triangles) Require(index >= 0 && index < count);
}

std::vector<MeshVertex> ReadPoints(ByteReader& reader, ByteReader::Coordinates mode, bool planar) {
  const int count = reader.Byte() % 160;
  std::vector<MeshVertex> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float x = reader.Coordinate(mode);
    const float y = reader.Coordinate(mode);
    const float z = planar ? 0.0f : reader.Coordinate(mode);
    points.emplace_back(Vector3(x, y, z));
  }
  return points;
}

std::vector<EdgeConstraint> ReadConstraints(ByteReader& reader, int count) {
  std::vector<EdgeConstraint> constraints;
  if (count == 0) return constraints;
  if (reader.Byte() % 2 == 0) {
    // A closed outline through every point, in either direction.
    const bool reversed = reader.Byte() % 2 == 1;
    for (int i = 0; i < count; ++i) {
      const int j = (i + 1) % count;
      constraints.push_back(reversed ? EdgeConstraint(j, i) : EdgeConstraint(i, j));
    }
  } else {
    // Arbitrary edges, some of them naming points outside the input or both ends alike.
    const int edges = reader.Byte() % 64;
    for (int i = 0; i < edges; ++i) {
      const int v1 = reader.Byte() % (count + 4) - 1;
      const int v2 = reader.Byte() % (count + 4) - 1;
      constraints.emplace_back(v1, v2);
    }
  }
  return constraints;
}

Vector3 ReadNormal(ByteReader& reader, ByteReader::Coordinates mode) {
  switch (reader.Byte() % 4) {
    case 0:
      return {0.0f, 0.0f, 1.0f};
    case 1:
      return {0.0f, 0.0f, -1.0f};
    case 2:
      return {0.0f, 0.0f, 0.0f};
    default:
      return {reader.Coordinate(mode), reader.Coordinate(mode), reader.Coordinate(mode)};
  }
}

void FuzzTriangulators(ByteReader& reader, ByteReader::Coordinates mode) {
  const bool planar = reader.Byte() % 4 != 0;
  const std::vector<MeshVertex> points = ReadPoints(reader, mode, planar);
  const Vector3 normal = ReadNormal(reader, mode);
  const int count = static_cast<int>(points.size());

  fracture::Triangulator delaunay(points, normal);
  CheckTriangles(delaunay.Triangulate(), count);

  std::vector<EdgeConstraint> constraints = ReadConstraints(reader, count);
  fracture::ConstrainedTriangulator constrained(points, constraints, normal);
  CheckTriangles(constrained.Triangulate(), count);
}

// A small mesh: surface vertices and triangles, optionally a cut face left by an earlier cut.
FragmentData ReadMesh(ByteReader& reader, ByteReader::Coordinates mode) {
  const int vertexCount = reader.Byte() % 48;
  const int cutVertexCount = reader.Byte() % 4 == 0 ? reader.Byte() % 12 : 0;
  const int triangleCount = reader.Byte() % 64;
  FragmentData data(vertexCount + cutVertexCount, 3 * triangleCount);
  const auto readVertex = [&] {
    const Vector3 position(reader.Coordinate(mode), reader.Coordinate(mode), reader.Coordinate(mode));
    const Vector3 normal(reader.Coordinate(mode), reader.Coordinate(mode), reader.Coordinate(mode));
    return MeshVertex(position, normal, Vector2(reader.Coordinate(mode), reader.Coordinate(mode)));
  };
  for (int i = 0; i < vertexCount; ++i) data.Vertices.push_back(readVertex());
  for (int i = 0; i < cutVertexCount; ++i) data.CutVertices.push_back(readVertex());
  if (vertexCount > 0) {
    for (int i = 0; i < 3 * triangleCount; ++i) data.Triangles[0].push_back(reader.Byte() % vertexCount);
  }
  if (cutVertexCount > 0) {
    const int cutTriangles = reader.Byte() % 8;
    for (int i = 0; i < 3 * cutTriangles; ++i) {
      data.Triangles[1].push_back(vertexCount + reader.Byte() % cutVertexCount);
    }
  }
  data.CalculateBounds();
  return data;
}

void CheckHalf(const FragmentData& half) {
  for (const std::vector<int>& list : half.Triangles) {
    CheckTriangles(list, half.vertexCount());
  }
}

void FuzzSlicer(ByteReader& reader, ByteReader::Coordinates mode) {
  const FragmentData mesh = ReadMesh(reader, mode);
  const Vector3 normal = ReadNormal(reader, mode);
  const Vector3 origin(reader.Coordinate(mode), reader.Coordinate(mode), reader.Coordinate(mode));
  FragmentData top;
  FragmentData bottom;
  fracture::MeshSlicer::Slice(mesh, normal, origin, {1.0f, 1.0f}, {0.0f, 0.0f}, top, bottom);
  CheckHalf(top);
  CheckHalf(bottom);
  // A second cut through a half cuts its cap as well.
  const Vector3 second(reader.Coordinate(mode), reader.Coordinate(mode), reader.Coordinate(mode));
  FragmentData top2;
  FragmentData bottom2;
  fracture::MeshSlicer::Slice(top, second, origin, {2.0f, 0.5f}, {0.1f, 0.0f}, top2, bottom2);
  CheckHalf(top2);
  CheckHalf(bottom2);
}

// A whole mesh through the cut loop. A single closed shape near the origin must come out in
// closed pieces; every input must come out well-formed and within a time that no runaway
// triangulation keeps (libFuzzer's -timeout is the outer limit).
void FuzzFracture(ByteReader& reader) {
  const int kind = reader.Byte() % 4;
  platform::Mesh mesh;
  switch (kind) {
    case 0:
      mesh = fracture::testing::Box(Vector3(-0.5f, -0.1f - reader.Byte() / 64.0f, -0.5f),
                                    Vector3(0.5f, 0.1f + reader.Byte() / 64.0f, 0.5f + reader.Byte() / 32.0f));
      break;
    case 1:
      mesh = fracture::testing::UvSphere(1.0f, 3 + reader.Byte() % 24, 3 + reader.Byte() % 32);
      break;
    case 2:
      mesh = fracture::testing::Torus(1.0f, 0.05f + reader.Byte() / 300.0f, 3 + reader.Byte() % 24,
                                      3 + reader.Byte() % 12);
      break;
    default: {
      // Overlapping shells: boxes at grid places.
      fracture::testing::MeshBuilder builder;
      const int boxes = 2 + reader.Byte() % 12;
      for (int b = 0; b < boxes; ++b) {
        const Vector3 lo((reader.Byte() % 8) * 0.25f, (reader.Byte() % 8) * 0.25f, (reader.Byte() % 8) * 0.25f);
        builder.AddBox(lo, lo + Vector3(0.25f + (reader.Byte() % 4) * 0.25f));
      }
      mesh = builder.Build();
    }
  }
  const float scale = std::pow(10.0f, static_cast<float>(reader.Byte() % 7) - 3.0f);
  const float offset = (reader.Byte() % 3) == 0 ? 0.0f : static_cast<float>(reader.Byte() % 5) * 10.0f;
  std::vector<Vector3> positions = mesh.GetVertices();
  for (Vector3& p : positions) p = p * scale + Vector3(offset, -offset, 0.5f * offset);
  mesh.SetVertices(positions);
  fracture::FractureOptions options;
  options.fragmentCount = 1 + reader.Byte() % 48;
  options.xAxis = reader.Byte() % 8 != 0;
  options.yAxis = reader.Byte() % 8 != 0;
  options.zAxis = reader.Byte() % 8 != 0;
  platform::Random::InitState(reader.Byte() | reader.Byte() << 8);

  const auto start = std::chrono::steady_clock::now();
  const std::vector<FragmentData> pieces = fracture::FractureMesh(FragmentData(mesh), options);
  Require(std::chrono::steady_clock::now() - start < std::chrono::seconds(5));
  const bool mustClose = kind != 3 && offset == 0.0f;
  for (const FragmentData& piece : pieces) {
    CheckHalf(piece);
    if (!mustClose || piece.triangleCount() == 0) continue;
    std::vector<Vector3> combined;
    for (const MeshVertex& v : piece.Vertices) combined.push_back(v.position);
    for (const MeshVertex& v : piece.CutVertices) combined.push_back(v.position);
    std::vector<int> indices = piece.Triangles[0];
    indices.insert(indices.end(), piece.Triangles[1].begin(), piece.Triangles[1].end());
    Require(fracture::MeshMeasures::AnalyseEdges(combined, indices).openEdgeCount == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool silenced = [] {
    platform::Log::SetEcho(false);  // the walk warning is expected on degenerate outlines
    return true;
  }();
  (void)silenced;
  ByteReader reader(data, size);
  const std::uint8_t header = reader.Byte();
  const auto mode = static_cast<ByteReader::Coordinates>((header >> 1) % 3);
  if (header % 4 == 3) {
    FuzzFracture(reader);
  } else if (header % 2 == 0) {
    FuzzTriangulators(reader, mode);
  } else {
    FuzzSlicer(reader, mode);
  }
  return 0;
}
