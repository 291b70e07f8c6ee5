// Slicing and fracturing a 20,000-triangle sphere. Peak memory: the process's maximum resident
// set (ru_maxrss) after the run; run one benchmark at a time (--benchmark_filter) to read it per
// case. PieceBytes is the storage the finished pieces hold.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "fracture/FractureEngine.h"
#include "platform/core/Random.h"

namespace {

using platform::Vector2;
using platform::Vector3;

// A UV sphere of radius 1 with smooth normals: 101 rings of 100 segments, 2 x 100 x 100 = 20,000
// triangles.
fracture::FragmentData Sphere20k() {
  constexpr int kRings = 101, kSegments = 100;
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

const fracture::FragmentData& SharedSphere() {
  static const fracture::FragmentData sphere = Sphere20k();
  return sphere;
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

}  // namespace
