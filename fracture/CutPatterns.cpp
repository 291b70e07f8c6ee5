/*
 * Breaks a mesh into pieces by random planes, by planes pulled towards an impact point, or into
 * cells around random seeds. FracturePieces is the way in: single-threaded plane cuts go to
 * FractureMesh, and the rest goes through DrawPattern and then CutByPattern. DrawPattern takes the
 * random numbers on the calling thread before cutting starts, so thread scheduling cannot change
 * them. Parallel tasks write to their own slots, and their reports are added up afterwards in
 * index order.
 */
#include "fracture/CutPatterns.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <numeric>
#include <thread>
#include <utility>

#include "fracture/FractureEngine.h"
#include "fracture/ParallelFor.h"
#include "platform/core/Random.h"

namespace fracture {

namespace {

using platform::Vector3;

// Clamping before the cast matters: a negative count turned straight into size_t would be a huge
// target.
std::size_t TargetCount(const FractureOptions& options) {
  return static_cast<std::size_t>(std::max(options.fragmentCount, 1));
}

// The result is not normalised, and a disabled axis stays 0, so with only yAxis set the normal is
// parallel to y.
Vector3 RandomCutNormal(const FractureOptions& options) {
  Vector3 normal(0.0f);
  if (options.xAxis) normal.x = platform::Random::Range(-1.0f, 1.0f);
  if (options.yAxis) normal.y = platform::Random::Range(-1.0f, 1.0f);
  if (options.zAxis) normal.z = platform::Random::Range(-1.0f, 1.0f);
  return normal;
}

// Runs cut(j) for j in [0, cuts) on `threads` threads, each cut once its parent cut (j - 1) / 2
// has run: a cut makes the pieces its two children halve, so a cut is ready as soon as its parent
// is done, without waiting for the rest of its depth.
template <class Cut>
void RunCutTree(std::size_t cuts, int threads, Cut&& cut) {
  const std::size_t workers = WorkerCount(threads, cuts);
  if (workers <= 1) {
    // Plain index order is enough here, since the parent (j - 1) / 2 always comes before j.
    for (std::size_t j = 0; j < cuts; ++j) cut(j);
    return;
  }
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<std::size_t> ready{0};
  std::size_t done = 0;
  std::exception_ptr failure;
  const auto work = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
      wake.wait(lock, [&] { return !ready.empty() || done == cuts || failure; });
      if (done == cuts || failure) return;
      const std::size_t j = ready.back();
      ready.pop_back();
      lock.unlock();
      // The exception is held until the lock is taken again, because `failure` is shared; letting
      // it escape a pool thread would end the program.
      std::exception_ptr error;
      try {
        cut(j);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      if (error && !failure) failure = error;
      // Failed cuts count as well, but `failure` already stops the workers from taking more. With
      // 5 cuts, cut 0 releases 1 and 2, cut 1 releases 3 and 4, and the children of cut 2 (5 and
      // 6) fall outside the range.
      ++done;
      for (const std::size_t child : {2 * j + 1, 2 * j + 2})
        if (child < cuts) ready.push_back(child);
      // Wakes all waiters, since one finished cut may release two others or end the whole run.
      wake.notify_all();
    }
  };
  {
    std::vector<std::jthread> pool;
    pool.reserve(workers - 1);
    for (std::size_t w = 1; w < workers; ++w) pool.emplace_back(work);
    work();
  }
  // Leaving the block above joined the jthreads, so `failure` can be read without the lock.
  if (failure) std::rethrow_exception(failure);
}

// Adds the cuts' reports in cut order, whichever thread made them.
void AddReports(const std::vector<SliceReport>& cuts, FractureReport* report) {
  if (report == nullptr) return;
  for (const SliceReport& cut : cuts) report->Add(cut);
}

std::vector<FragmentData> ParallelPlanes(const FragmentData& source, const FractureOptions& options,
                                         const std::vector<Vector3>& normals, FractureReport* report) {
  const std::size_t cuts = normals.size();
  // The tree is laid out like a binary heap: 3 cuts need 7 entries, where 0 to 2 are cut up and 3
  // to 6 remain as the 4 final pieces.
  std::vector<FragmentData> items(2 * cuts + 1);
  std::vector<SliceReport> reports(cuts);
  items[0] = source;
  // Cut j reads only entry j and writes only its own two children, 2j + 1 and 2j + 2.
  RunCutTree(cuts, options.threadCount, [&](std::size_t j) {
    FragmentData piece = std::exchange(items[j], FragmentData());
    piece.CalculateBounds();
    SliceResult halves = SliceMesh(piece, normals[j], piece.Bounds.center, options.textureScale,
                                   options.textureOffset, &reports[j]);
    items[2 * j + 1] = std::move(halves.top);
    items[2 * j + 2] = std::move(halves.bottom);
  });
  AddReports(reports, report);
  return {std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(cuts)),
          std::make_move_iterator(items.end())};
}

float Diagonal(const platform::Bounds& box) { return glm::length(box.size()); }

// How much a piece wants cutting next: large, and near the impact.
float ImpactScore(const FragmentData& piece, const Vector3& impact, float falloff) {
  // Minus infinity never beats the starting best in ImpactCuts, so an empty piece is not picked
  // over one with triangles.
  if (piece.triangleCount() == 0) return -std::numeric_limits<float>::infinity();
  const Vector3 nearest = glm::clamp(impact, piece.Bounds.min(), piece.Bounds.max());
  // With falloff 1, a piece of diagonal 4 at distance 3 scores 4 / (1 + 3) = 1 and loses to one of
  // diagonal 2 that has the impact inside its box, which scores 2.
  return Diagonal(piece.Bounds) / (1.0f + glm::distance(nearest, impact) / falloff);
}

std::vector<FragmentData> ImpactCuts(const FragmentData& source, const FractureOptions& options,
                                     const std::vector<Vector3>& normals, const Vector3& impact,
                                     FractureReport* report) {
  std::vector<FragmentData> pieces{source};
  pieces[0].CalculateBounds();
  // A tenth of the whole mesh's diagonal, so scores follow the mesh's scale; the floor avoids
  // dividing by zero for a mesh without extent.
  const float falloff = std::max(Diagonal(pieces[0].Bounds) * 0.1f, 1e-6f);
  // Runs one cut at a time, because each choice depends on the pieces the previous cut left.
  for (const Vector3& normal : normals) {
    std::size_t chosen = 0;
    float best = -std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const float score = ImpactScore(pieces[i], impact, falloff);
      if (score > best) {
        best = score;
        chosen = i;
      }
    }
    FragmentData piece = std::move(pieces[chosen]);
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(chosen));
    const Vector3 nearest = glm::clamp(impact, piece.Bounds.min(), piece.Bounds.max());
    // Three quarters of the way from the box centre to its point nearest the impact. Both ends are
    // in the box, so the plane passes through the box even when the impact is outside.
    const Vector3 origin = glm::mix(piece.Bounds.center, nearest, 0.75f);
    SliceReport cut;
    SliceResult halves = SliceMesh(piece, normal, origin, options.textureScale, options.textureOffset, &cut);
    if (report != nullptr) report->Add(cut);
    // ImpactScore reads these bounds in the next round, so they must be fresh before the halves
    // join the list.
    halves.top.CalculateBounds();
    halves.bottom.CalculateBounds();
    pieces.push_back(std::move(halves.top));
    pieces.push_back(std::move(halves.bottom));
  }
  return pieces;
}

// True when every corner of the piece's box lies strictly on the seed's side of the bisector.
bool WhollyOnSeedSide(const platform::Bounds& box, const Vector3& normal, const Vector3& middle) {
  const Vector3 lo = box.min(), hi = box.max();
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of `corner` pick the high or low side per axis: 5 takes hi.x, lo.y, hi.z.
    const Vector3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
    if (glm::dot(p - middle, normal) >= 0.0f) return false;
  }
  return true;
}

FragmentData VoronoiCell(const FragmentData& source, const FractureOptions& options,
                         const std::vector<Vector3>& seeds, std::size_t own, std::vector<SliceReport>& reports) {
  std::vector<std::size_t> others(seeds.size());
  std::iota(others.begin(), others.end(), std::size_t{0});
  const Vector3 seed = seeds[own];
  // Nearest seeds cut first, which shrinks the cell early and lets the box test skip more of the
  // far ones. Seeds at equal distance stay in index order, so the cuts are repeatable.
  std::stable_sort(others.begin(), others.end(), [&](std::size_t a, std::size_t b) {
    return glm::distance(seeds[a], seed) < glm::distance(seeds[b], seed);
  });
  FragmentData cell = source;
  cell.CalculateBounds();
  for (const std::size_t other : others) {
    if (other == own) continue;
    const Vector3 normal = seeds[other] - seed;  // points away from this cell
    if (glm::dot(normal, normal) < 1e-12f) {
      // Coinciding seeds: the earlier one keeps the cell.
      if (other < own) return FragmentData();
      continue;
    }
    const Vector3 middle = (seeds[other] + seed) * 0.5f;
    // For seeds at x = 0 and x = 4 the middle is 2, and a cell whose box ends at x = 1.9 needs no
    // cut.
    if (WhollyOnSeedSide(cell.Bounds, normal, middle)) continue;
    // The report pointer is good for this call only, as a later emplace_back may move the entries.
    SliceResult halves = SliceMesh(cell, normal, middle, options.textureScale, options.textureOffset,
                                   &reports.emplace_back());
    // The normal points at the other seed, so the bottom half is the one kept for this cell.
    cell = std::move(halves.bottom);
    if (cell.triangleCount() == 0) return cell;
    cell.CalculateBounds();
  }
  return cell;
}

}  // namespace

PatternDraws DrawPattern(const FragmentData& source, const FractureOptions& options) {
  PatternDraws draws;
  const std::size_t target = TargetCount(options);
  if (options.pattern == CutPattern::Voronoi) {
    if (target <= 1) return draws;
    FragmentData measured = source;
    measured.CalculateBounds();
    const Vector3 lo = measured.Bounds.min(), hi = measured.Bounds.max();
    // Seeds fall anywhere in the box, not necessarily inside the mesh, so a cell can come out
    // empty.
    for (std::size_t i = 0; i < target; ++i) {
      Vector3 seed;
      seed.x = platform::Random::Range(lo.x, hi.x);
      seed.y = platform::Random::Range(lo.y, hi.y);
      seed.z = platform::Random::Range(lo.z, hi.z);
      draws.seeds.push_back(seed);
    }
    return draws;
  }
  // Each cut turns one piece into two, so 5 fragments take 4 normals.
  for (std::size_t cut = 1; cut < target; ++cut) draws.normals.push_back(RandomCutNormal(options));
  return draws;
}

// The options must have the same pattern as when the draws were made, since DrawPattern fills
// either the seeds or the normals, not both.
std::vector<FragmentData> CutByPattern(const FragmentData& source, const FractureOptions& options,
                                     const PatternDraws& draws, const Vector3& impactPoint,
                                     FractureReport* report) {
  switch (options.pattern) {
    case CutPattern::Impact: return ImpactCuts(source, options, draws.normals, impactPoint, report);
    case CutPattern::Voronoi: {
      if (draws.seeds.size() <= 1) return {source};
      std::vector<FragmentData> cells(draws.seeds.size());
      std::vector<std::vector<SliceReport>> reports(cells.size());
      ParallelFor(cells.size(), options.threadCount, [&](std::size_t i) {
        cells[i] = VoronoiCell(source, options, draws.seeds, i, reports[i]);
      });
      for (const std::vector<SliceReport>& cellReports : reports) AddReports(cellReports, report);
      return cells;
    }
    case CutPattern::Planes: break;
  }
  return ParallelPlanes(source, options, draws.normals, report);
}

std::vector<FragmentData> FracturePieces(const FragmentData& source, const FractureOptions& options,
                                         const Vector3& impactPoint, FractureReport* report) {
  if (options.pattern == CutPattern::Planes && options.threadCount <= 1) {
    return FractureMesh(source, options, report);
  }
  return CutByPattern(source, options, DrawPattern(source, options), impactPoint, report);
}

}  // namespace fracture
