// Fracturing the 20,000-triangle sphere on several threads. The reference in the same run is the
// single-threaded FractureMesh with the same seed; the parallel runs give byte-identical pieces
// (tests/fracture/CutPatternsTest.cpp), so the figures compare the same work.
//
//   build/bin/bench_fracture --benchmark_filter='Sphere20k(Planes|Voronoi)'
//       --benchmark_repetitions=3 --benchmark_report_aggregates_only=true   (one line)

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "fracture/CutPatterns.h"
#include "fracture/FractureEngine.h"
#include "platform/core/Random.h"

namespace {

using platform::Vector2;
using platform::Vector3;

// The sphere of SliceBench.cpp: 101 rings of 100 segments, 20,000 triangles, smooth normals.
fracture::FragmentData Sphere() {
  // 102 rows of 101 vertices bound 101 bands. The first and last bands give one triangle per
  // segment and the other 99 give two: 100 x (2 + 198) = 20,000.
  constexpr int kRings = 101, kSegments = 100;
  const float pi = std::numbers::pi_v<float>;
  fracture::FragmentData data((kRings + 1) * (kSegments + 1), 6 * kRings * kSegments);
  for (int r = 0; r <= kRings; ++r) {
    const float theta = pi * static_cast<float>(r) / kRings;
    // The extra column at the seam lets u reach 1 there instead of jumping back to 0.
    for (int s = 0; s <= kSegments; ++s) {
      const float phi = 2.0f * pi * static_cast<float>(s) / kSegments;
      const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      data.Vertices.emplace_back(n, n, Vector2(static_cast<float>(s) / kSegments, static_cast<float>(r) / kRings));
    }
  }
  const auto at = [](int r, int s) { return r * (kSegments + 1) + s; };
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const int a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      // a and b meet at the top pole, c and d at the bottom one; the triangle that would have
      // practically no area there is left out.
      if (r != 0) data.AddTriangle(a, b, c, fracture::SlicedMeshSubmesh::Default);
      if (r != kRings - 1) data.AddTriangle(a, c, d, fracture::SlicedMeshSubmesh::Default);
    }
  }
  data.IndexMap.assign(data.Vertices.size(), 0);
  data.CalculateBounds();
  return data;
}

// Built on the first call and shared as const, so each run cuts one and the same mesh.
const fracture::FragmentData& SharedSphere() {
  static const fracture::FragmentData sphere = Sphere();
  return sphere;
}

// Args: pieces, threads (0: the single-threaded FractureMesh, the reference).
void BM_Sphere20kPlanes(benchmark::State& state) {
  fracture::FractureOptions options;
  options.fragmentCount = static_cast<int>(state.range(0));
  // 0 and 1 both end as one thread, but 0 goes through FractureMesh and 1 through FracturePieces,
  // so the pair shows what the parallel route costs by itself.
  options.threadCount = static_cast<int>(std::max<std::int64_t>(state.range(1), 1));
  const bool reference = state.range(1) == 0;
  for (auto _ : state) {
    // Reseeding inside the loop gives each iteration the same random sequence; otherwise the cuts,
    // and so the work timed, could differ from one to the next.
    platform::Random::InitState(42);
    std::vector<fracture::FragmentData> pieces =
        reference ? fracture::FractureMesh(SharedSphere(), options) : fracture::FracturePieces(SharedSphere(), options);
    benchmark::DoNotOptimize(pieces);
  }
}
// Wall time is needed because the CPU time measured by default is the main thread's alone, which
// leaves out work done on other threads.
BENCHMARK(BM_Sphere20kPlanes)
    ->ArgNames({"pieces", "threads"})
    ->ArgsProduct({{64, 256}, {0, 1, 2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Sphere20kVoronoi(benchmark::State& state) {
  fracture::FractureOptions options;
  options.pattern = fracture::CutPattern::Voronoi;
  options.fragmentCount = static_cast<int>(state.range(0));
  // There is no 0 case here: the one-thread run of the same FracturePieces is the baseline for
  // four threads.
  options.threadCount = static_cast<int>(state.range(1));
  for (auto _ : state) {
    platform::Random::InitState(42);
    std::vector<fracture::FragmentData> pieces = fracture::FracturePieces(SharedSphere(), options);
    benchmark::DoNotOptimize(pieces);
  }
}
BENCHMARK(BM_Sphere20kVoronoi)
    ->ArgNames({"pieces", "threads"})
    ->ArgsProduct({{64}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
