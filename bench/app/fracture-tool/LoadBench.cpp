// Loading and analysing a 1,000,000-triangle sphere from an OBJ file, as the tool does before it
// cuts: import (with the joining of identical vertices and smooth normals), the exact-position
// edge analysis and the volume.
//
//   build/bin/bench_fracture_tool

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "app/fracture-tool/MeshImport.h"
#include "fracture/MeshMeasures.h"

namespace {

// 501 rings of 1,000 segments, without normals (so the tool makes them), outward faces.
std::string SphereObj() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("bench_sphere1m_" + std::to_string(getpid()) + ".obj")).string();
  std::ofstream out(path);
  constexpr int kRings = 501, kSegments = 1000;
  const double pi = std::numbers::pi;
  char line[96];
  for (int r = 0; r <= kRings; ++r) {
    const double theta = pi * r / kRings;
    const double st = r == 0 || r == kRings ? 0.0 : std::sin(theta);
    const double ct = r == 0 ? 1.0 : r == kRings ? -1.0 : std::cos(theta);
    for (int s = 0; s < kSegments; ++s) {
      const double phi = 2.0 * pi * s / kSegments;
      std::snprintf(line, sizeof line, "v %.7g %.7g %.7g\n", st * std::cos(phi), ct, st * std::sin(phi));
      out << line;
    }
  }
  const auto at = [](int r, int s) { return r * kSegments + s % kSegments + 1; };
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const int a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      if (r != 0) out << "f " << a << ' ' << b << ' ' << c << '\n';
      if (r != kRings - 1) out << "f " << a << ' ' << c << ' ' << d << '\n';
    }
  }
  return path;
}

void BM_LoadAndAnalyseSphere1M(benchmark::State& state) {
  static const std::string path = SphereObj();
  std::size_t triangles = 0;
  for (auto _ : state) {
    const platform::Mesh mesh = fracture::tool::LoadMesh(path);
    const fracture::MeshMeasures::EdgeReport report = fracture::MeshMeasures::AnalyseEdges(mesh);
    const double volume = fracture::MeshMeasures::SignedVolume(mesh);
    benchmark::DoNotOptimize(volume);
    if (!report.closed()) state.SkipWithError("the sphere did not load closed");
    triangles = mesh.GetTriangles().size() / 3;
  }
  state.counters["Triangles"] = static_cast<double>(triangles);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadAndAnalyseSphere1M)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
