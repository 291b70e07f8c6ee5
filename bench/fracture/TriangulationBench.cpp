// Delaunay and constrained triangulation against CGAL 5.5 (Epick), in the same run.
//
//   build/bin/bench_fracture --benchmark_filter='Delaunay|Outline' --benchmark_repetitions=3
//
// Delaunay: N random points in the unit square. Constrained: closed outlines of N vertices,
// a jagged star (radius 1 + 0.3 x a random number per vertex) and a smooth one (radius
// 1 + 0.3 sin 7 theta), outside removed. CGAL gets the outline in order as one closed polyline
// constraint and marks the inside with the usual nesting-level flood fill.

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <numbers>
#include <random>
#include <vector>

#include "fracture/ConstrainedTriangulator.h"
#include "fracture/Triangulator.h"

namespace {

using fracture::EdgeConstraint;
using fracture::MeshVertex;
using platform::Vector2;
using platform::Vector3;

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalPoint = Kernel::Point_2;
using CgalDelaunay = CGAL::Delaunay_triangulation_2<Kernel>;

// Nesting level of a CGAL face: -1 until visited, 0 outside, and one more for each constraint
// crossed. In C++ -1 % 2 is -1, so an unvisited face does not count as inside.
struct FaceInfo {
  int nestingLevel = -1;
  bool InDomain() const { return nestingLevel % 2 == 1; }
};
using CdtFaceBase = CGAL::Constrained_triangulation_face_base_2<
    Kernel, CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>>;
using CdtTds =
    CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<Kernel>, CdtFaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, CdtTds, CGAL::Exact_predicates_tag>;

constexpr Vector3 kNormal{0.0f, 0.0f, 1.0f};

// The fixed seed hands the same points to both twins, and to each repetition, for a given count.
std::vector<Vector2> RandomPoints(int count) {
  std::mt19937 engine(20240611u);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Vector2> points(static_cast<std::size_t>(count));
  for (Vector2& p : points) p = Vector2(unit(engine), unit(engine));
  return points;
}

enum class Outline { kJagged, kSmooth };

// The angle grows with each vertex and the radius stays at 0.7 or more, so the outline winds once
// round the origin without crossing itself; the N - 2 check relies on that. Smooth example: count
// 64, i = 16 gives theta = pi / 2, sin(7 theta) = -1 and radius 0.7, so the point is about (0,
// 0.7).
std::vector<Vector2> StarOutline(int count, Outline shape) {
  std::mt19937 engine(7u);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Vector2> points(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float theta = 2.0f * std::numbers::pi_v<float> * float(i) / float(count);
    const float radius =
        shape == Outline::kJagged ? 1.0f + 0.3f * unit(engine) : 1.0f + 0.3f * std::sin(7.0f * theta);
    points[i] = Vector2(radius * std::cos(theta), radius * std::sin(theta));
  }
  return points;
}

std::vector<MeshVertex> ToVertices(const std::vector<Vector2>& points) {
  std::vector<MeshVertex> vertices;
  vertices.reserve(points.size());
  for (const Vector2& p : points) vertices.emplace_back(Vector3(p.x, p.y, 0.0f));
  return vertices;
}

// Widening float to double is exact, so CGAL starts from the very coordinates that ToVertices
// passes on.
std::vector<CgalPoint> ToCgal(const std::vector<Vector2>& points) {
  std::vector<CgalPoint> result;
  result.reserve(points.size());
  for (const Vector2& p : points) result.emplace_back(p.x, p.y);
  return result;
}

// The outline as constraints, turned so that it runs clockwise in the triangulator's projection
// frame (the side it keeps).
std::vector<EdgeConstraint> ClockwiseConstraints(const std::vector<MeshVertex>& vertices) {
  // Built only for its projected coordinates. The turn is measured in that frame, not in the
  // input, because the projection may mirror the outline.
  const fracture::Triangulator frame(vertices, kNormal);
  const int count = static_cast<int>(vertices.size());
  double area = 0;
  for (int i = 0; i < count; ++i) {
    const Vector2& a = frame.points[i].coords;
    const Vector2& b = frame.points[(i + 1) % count].coords;
    // Shoelace sum, twice the signed area: negative means clockwise. The unit square (0,0), (1,0),
    // (1,1), (0,1) sums to 2, so it is anticlockwise and each of its edges gets its ends swapped
    // below.
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  std::vector<EdgeConstraint> constraints;
  constraints.reserve(vertices.size());
  for (int i = 0; i < count; ++i) {
    const int j = (i + 1) % count;
    constraints.push_back(area < 0 ? EdgeConstraint(i, j) : EdgeConstraint(j, i));
  }
  return constraints;
}

// Breadth-first fill of one region with one level. It does not pass constrained edges but leaves
// them in border, each stored with the face on this side, so that MarkDomains can go on from
// there.
void MarkDomain(Cdt& cdt, Cdt::Face_handle start, int level, std::deque<Cdt::Edge>& border) {
  if (start->info().nestingLevel != -1) return;
  std::deque<Cdt::Face_handle> queue{start};
  while (!queue.empty()) {
    const Cdt::Face_handle face = queue.front();
    queue.pop_front();
    // Two neighbours can both queue a face before its turn comes, so it is checked again on
    // leaving the queue.
    if (face->info().nestingLevel != -1) continue;
    face->info().nestingLevel = level;
    for (int i = 0; i < 3; ++i) {
      const Cdt::Face_handle neighbour = face->neighbor(i);
      if (neighbour->info().nestingLevel != -1) continue;
      // An edge is named by a face and the index of the vertex opposite it, so edge i is the one
      // shared with neighbor(i).
      if (cdt.is_constrained(Cdt::Edge(face, i))) {
        border.emplace_back(face, i);
      } else {
        queue.push_back(neighbour);
      }
    }
  }
}

// Inside faces: odd nesting level counted from the infinite face.
int MarkDomains(Cdt& cdt) {
  for (const Cdt::Face_handle face : cdt.all_face_handles()) face->info().nestingLevel = -1;
  std::deque<Cdt::Edge> border;
  // Starting at the infinite face marks the pockets between the convex hull and the outline 0 as
  // well, since no constraint separates them from it. Crossing the outline then gives level 1, the
  // inside.
  MarkDomain(cdt, cdt.infinite_face(), 0, border);
  while (!border.empty()) {
    const Cdt::Edge edge = border.front();
    border.pop_front();
    const Cdt::Face_handle neighbour = edge.first->neighbor(edge.second);
    // A region is usually bordered by many stored edges; the first one fills it and the rest find
    // it marked.
    if (neighbour->info().nestingLevel == -1) {
      MarkDomain(cdt, neighbour, edge.first->info().nestingLevel + 1, border);
    }
  }
  int inside = 0;
  for (const Cdt::Face_handle face : cdt.finite_face_handles()) inside += face->info().InDomain();
  return inside;
}

void BM_Delaunay_Ours(benchmark::State& state) {
  const std::vector<MeshVertex> vertices = ToVertices(RandomPoints(int(state.range(0))));
  std::size_t triangles = 0;
  for (auto _ : state) {
    // Construction is timed along with Triangulate, as the CGAL twin also builds its triangulation
    // from nothing in each iteration.
    fracture::Triangulator triangulator(vertices, kNormal);
    const std::vector<int> result = triangulator.Triangulate();
    triangles = result.size() / 3;
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["triangles"] = double(triangles);
  // The rate flag multiplies by the iterations and divides by the time, and kInvert turns that
  // into seconds per point: 1,000 points in 2 ms read as 2 microseconds.
  state.counters["per_point"] = benchmark::Counter(
      double(vertices.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Delaunay_Cgal(benchmark::State& state) {
  const std::vector<CgalPoint> points = ToCgal(RandomPoints(int(state.range(0))));
  std::size_t triangles = 0;
  for (auto _ : state) {
    CgalDelaunay delaunay;
    delaunay.insert(points.begin(), points.end());
    // Counts finite faces only; the ones joined to CGAL's infinite vertex are left out.
    triangles = delaunay.number_of_faces();
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = double(triangles);
  state.counters["per_point"] = benchmark::Counter(
      double(points.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void OutlineOurs(benchmark::State& state, Outline shape) {
  const int count = int(state.range(0));
  const std::vector<MeshVertex> vertices = ToVertices(StarOutline(count, shape));
  // Turning the outline is preparation and stays outside the timed loop.
  std::vector<EdgeConstraint> constraints = ClockwiseConstraints(vertices);
  std::size_t triangles = 0;
  for (auto _ : state) {
    fracture::ConstrainedTriangulator triangulator(vertices, constraints, kNormal);
    const std::vector<int> result = triangulator.Triangulate();
    triangles = result.size() / 3;
    benchmark::DoNotOptimize(result.data());
  }
  // A simple polygon of N vertices always splits into N - 2 triangles, 62 for N = 64. Any other
  // count from the last iteration marks the run as an error, which also keeps it out of the ratio
  // table in BenchMain.cpp.
  if (triangles != std::size_t(count - 2)) {
    state.SkipWithError("the outline was not filled with N - 2 triangles");
  }
  state.counters["triangles"] = double(triangles);
  state.counters["per_vertex"] = benchmark::Counter(
      double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void OutlineCgal(benchmark::State& state, Outline shape) {
  const int count = int(state.range(0));
  const std::vector<CgalPoint> points = ToCgal(StarOutline(count, shape));
  int triangles = 0;
  for (auto _ : state) {
    Cdt cdt;
    // The last argument closes the polyline by joining the final point to the first; without it
    // the fill would leak in through the gap.
    cdt.insert_constraint(points.begin(), points.end(), true);
    // Marking is timed too, because the other twin's figure includes removing the outside.
    triangles = MarkDomains(cdt);
    benchmark::DoNotOptimize(triangles);
  }
  if (triangles != count - 2) {
    state.SkipWithError("the outline was not filled with N - 2 triangles");
  }
  state.counters["triangles"] = double(triangles);
  state.counters["per_vertex"] = benchmark::Counter(
      double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// RatioReporter pairs results by swapping _Ours for _Cgal in the name, so both twins must keep the
// same stem.
void BM_JaggedOutline_Ours(benchmark::State& state) { OutlineOurs(state, Outline::kJagged); }
void BM_JaggedOutline_Cgal(benchmark::State& state) { OutlineCgal(state, Outline::kJagged); }
void BM_SmoothOutline_Ours(benchmark::State& state) { OutlineOurs(state, Outline::kSmooth); }
void BM_SmoothOutline_Cgal(benchmark::State& state) { OutlineCgal(state, Outline::kSmooth); }

// The arguments are part of the name that is matched, so twins need equal lists; a size given to
// only one of them gets no ratio and no warning.
BENCHMARK(BM_Delaunay_Ours)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delaunay_Cgal)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JaggedOutline_Ours)->Arg(64)->Arg(512)->Arg(4096)->Arg(32768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JaggedOutline_Cgal)->Arg(64)->Arg(512)->Arg(4096)->Arg(32768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothOutline_Ours)->Arg(64)->Arg(512)->Arg(4096)->Arg(32768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothOutline_Cgal)->Arg(64)->Arg(512)->Arg(4096)->Arg(32768)->Unit(benchmark::kMillisecond);

}  // namespace
