// Slicing and fracturing a 20,000-triangle sphere, a 1,000,000-triangle sphere and 1,000
// overlapping cubes (8 seeds per iteration). Peak memory: the process's maximum resident
// set (ru_maxrss) after the run; run one benchmark at a time (--benchmark_filter) to read it per
// case. PieceBytes is the storage the finished pieces hold.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "fracture/FractureEngine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace {

using platform::Vector2;
using platform::Vector3;

// A UV sphere of radius 1 with smooth normals: `kRings` rings of `kSegments` segments,
// 2 x (kRings - 1) x kSegments triangles.
template <int kRings, int kSegments>
fracture::FragmentData UvSphere() {
  const float pi = std::numbers::pi_v<float>;
  fracture::FragmentData data((kRings + 1) * (kSegments + 1), 6 * kRings * kSegments);
  for (int r = 0; r <= kRings; ++r) {
    const float theta = pi * static_cast<float>(r) / kRings;
    // Exact poles, so that the sphere is closed with exact positions.
    const float sinTheta = r == 0 || r == kRings ? 0.0f : std::sin(theta);
    const float cosTheta = r == 0 ? 1.0f : r == kRings ? -1.0f : std::cos(theta);
    for (int s = 0; s <= kSegments; ++s) {
      const float phi = 2.0f * pi * static_cast<float>(s % kSegments) / kSegments;
      const Vector3 n(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
      data.Vertices.emplace_back(n, n, Vector2(static_cast<float>(s) / kSegments,
                                               static_cast<float>(r) / kRings));
    }
  }
  const auto at = [](int r, int s) { return r * (kSegments + 1) + s; };
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      // (a, b, c) and (a, c, d) face outward (cross(b - a, c - a) points away from the centre).
      const int a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      if (r != 0) data.AddTriangle(a, b, c, fracture::SlicedMeshSubmesh::Default);
      if (r != kRings - 1) data.AddTriangle(a, c, d, fracture::SlicedMeshSubmesh::Default);
    }
  }
  data.IndexMap.assign(data.Vertices.size(), 0);
  data.CalculateBounds();
  return data;
}

// 101 rings of 100 segments: 20,000 triangles.
const fracture::FragmentData& SharedSphere() {
  static const fracture::FragmentData sphere = UvSphere<101, 100>();
  return sphere;
}

// 501 rings of 1,000 segments: 1,000,000 triangles.
const fracture::FragmentData& SharedSphere1M() {
  static const fracture::FragmentData sphere = UvSphere<501, 1000>();
  return sphere;
}

// 1,000 axis-aligned cubes of sides from 0.1 to 0.5 with corners at random places in the unit
// cube, each a closed shell of 12 triangles, overlapping one another: 12,000 triangles whose cut
// outlines cross everywhere (the kind of mesh on which some seeds ran for minutes).
const fracture::FragmentData& SharedOverlappingCubes() {
  static const fracture::FragmentData cubes = [] {
    fracture::FragmentData data(8000, 36000);
    platform::Random::InitState(5);
    for (int c = 0; c < 1000; ++c) {
      const float side = platform::Random::Range(0.1f, 0.5f);
      const Vector3 lo(platform::Random::Range(0.0f, 1.0f), platform::Random::Range(0.0f, 1.0f),
                       platform::Random::Range(0.0f, 1.0f));
      const int base = static_cast<int>(data.Vertices.size());
      for (int i = 0; i < 8; ++i) {
        const Vector3 p = lo + side * Vector3(i & 1 ? 1.0f : 0.0f, i & 2 ? 1.0f : 0.0f, i & 4 ? 1.0f : 0.0f);
        data.Vertices.emplace_back(p, glm::normalize(p - lo - Vector3(0.5f * side)), Vector2(0.0f));
      }
      // Outward quads (corner bit 1 = x, 2 = y, 4 = z).
      const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
      for (const auto& q : quads) {
        data.AddTriangle(base + q[0], base + q[1], base + q[2], fracture::SlicedMeshSubmesh::Default);
        data.AddTriangle(base + q[0], base + q[2], base + q[3], fracture::SlicedMeshSubmesh::Default);
      }
    }
    data.IndexMap.assign(data.Vertices.size(), 0);
    data.CalculateBounds();
    return data;
  }();
  return cubes;
}

void ReportMemory(benchmark::State& state, std::size_t pieceBytes) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["PeakRssMiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["PieceBytes"] = static_cast<double>(pieceBytes);
  state.counters["Triangles"] = static_cast<double>(SharedSphere().triangleCount() / 3);
}

std::size_t Bytes(const fracture::FragmentData& piece) {
  return piece.Vertices.capacity() * sizeof(fracture::MeshVertex) +
         piece.CutVertices.capacity() * sizeof(fracture::MeshVertex) +
         (piece.Triangles[0].capacity() + piece.Triangles[1].capacity() + piece.IndexMap.capacity()) *
             sizeof(int) +
         piece.Constraints.capacity() * sizeof(fracture::EdgeConstraint);
}

void BM_SliceSphere20k(benchmark::State& state) {
  const fracture::FragmentData& sphere = SharedSphere();
  std::size_t bytes = 0;
  for (auto _ : state) {
    fracture::SliceResult halves =
        fracture::SliceMesh(sphere, Vector3(0.3f, 1.0f, 0.2f), sphere.Bounds.center);
    bytes = Bytes(halves.top) + Bytes(halves.bottom);
    benchmark::DoNotOptimize(halves);
  }
  ReportMemory(state, bytes);
}
BENCHMARK(BM_SliceSphere20k)->Unit(benchmark::kMillisecond);

void BM_FractureSphere20k(benchmark::State& state) {
  const fracture::FragmentData& sphere = SharedSphere();
  fracture::FractureOptions options;
  options.fragmentCount = static_cast<int>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    platform::Random::InitState(42);  // every iteration makes the same cuts
    std::vector<fracture::FragmentData> pieces = fracture::FractureMesh(sphere, options);
    bytes = 0;
    for (const auto& piece : pieces) bytes += Bytes(piece);
    benchmark::DoNotOptimize(pieces);
  }
  ReportMemory(state, bytes);
}
BENCHMARK(BM_FractureSphere20k)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_FractureSphere1M(benchmark::State& state) {
  const fracture::FragmentData& sphere = SharedSphere1M();
  fracture::FractureOptions options;
  options.fragmentCount = static_cast<int>(state.range(0));
  for (auto _ : state) {
    platform::Random::InitState(42);
    std::vector<fracture::FragmentData> pieces = fracture::FractureMesh(sphere, options);
    benchmark::DoNotOptimize(pieces);
  }
  state.counters["Triangles"] = static_cast<double>(sphere.triangleCount() / 3);
}
BENCHMARK(BM_FractureSphere1M)->Arg(2)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// Seeds vary the planes; every iteration cuts with all of them, so one slow seed shows.
void BM_FractureOverlappingCubes(benchmark::State& state) {
  const fracture::FragmentData& cubes = SharedOverlappingCubes();
  fracture::FractureOptions options;
  options.fragmentCount = static_cast<int>(state.range(0));
  platform::Log::SetEcho(false);
  for (auto _ : state) {
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
      platform::Random::InitState(seed);
      std::vector<fracture::FragmentData> pieces = fracture::FractureMesh(cubes, options);
      benchmark::DoNotOptimize(pieces);
    }
  }
  state.counters["Triangles"] = static_cast<double>(cubes.triangleCount() / 3);
  state.counters["Seeds"] = 8;
}
BENCHMARK(BM_FractureOverlappingCubes)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
