// Level load time: one load of the game scene for a stage and its first frame, in which the
// SpawnManager instantiates the layout (pre-cut buildings, soldiers, tanks, barrels, props) and
// the nav mesh is baked. Beside it, the reference: the same scene load with no layout.
//
//   build/bin/bench_content --benchmark_filter=LevelLoad
//
// Per-layout figures are LevelLoad/<world>/<stage>; LevelLoad/All loads the 42 in turn and
// reports the median and worst load and nav-mesh bake in milliseconds as counters. The building
// cuts are made once per run (the first load), as in the game, and are not part of the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "content/Scenes.h"
#include "flow/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavigationService.h"
#include "platform/store/Store.h"

namespace {

using Clock = std::chrono::steady_clock;

void Prepare() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  platform::Log::SetEcho(false);
  platform::Engine::Reset();
  game::content::RegisterScenes();
}

// Loads the stage and runs its first frame; the time in milliseconds.
double LoadStage(int world, int stage) {
  platform::Store::SetInt(game::ProgressKeys::kWorld, world);
  platform::Store::SetInt(game::ProgressKeys::kSubStage, stage);
  const auto start = Clock::now();
  platform::SceneManager::LoadSceneImmediate(game::content::kGameSceneIndex);
  platform::Engine::Frame(1.0f / 60.0f);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double NavBakeMilliseconds() {
  const auto* nav = platform::NavigationService::Current();
  return nav != nullptr ? nav->navMesh().stats().buildMilliseconds : 0.0;
}

void LevelLoadReference(benchmark::State& state) {
  Prepare();
  LoadStage(1, 1);  // the run's building cuts
  for (auto _ : state) state.SetIterationTime(LoadStage(9, 9) / 1000.0);  // no such stage: no layout
}
BENCHMARK(LevelLoadReference)->UseManualTime()->Unit(benchmark::kMillisecond);

void LevelLoad(benchmark::State& state) {
  Prepare();
  const int world = static_cast<int>(state.range(0)), stage = static_cast<int>(state.range(1));
  LoadStage(world, stage);
  double bake = 0.0;
  for (auto _ : state) {
    state.SetIterationTime(LoadStage(world, stage) / 1000.0);
    bake = NavBakeMilliseconds();
  }
  state.counters["navBakeMs"] = bake;
}
BENCHMARK(LevelLoad)->ArgsProduct({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7}})->UseManualTime()->Unit(benchmark::kMillisecond);

void LevelLoadAll(benchmark::State& state) {
  Prepare();
  LoadStage(1, 1);
  std::vector<double> loads, bakes;
  for (auto _ : state) {
    loads.clear();
    bakes.clear();
    double total = 0.0;
    for (int w = 1; w <= 6; ++w)
      for (int s = 1; s <= 7; ++s) {
        loads.push_back(LoadStage(w, s));
        bakes.push_back(NavBakeMilliseconds());
        total += loads.back();
      }
    state.SetIterationTime(total / 1000.0);
  }
  std::sort(loads.begin(), loads.end());
  std::sort(bakes.begin(), bakes.end());
  state.counters["medianMs"] = loads[loads.size() / 2];
  state.counters["worstMs"] = loads.back();
  state.counters["medianBakeMs"] = bakes[bakes.size() / 2];
  state.counters["worstBakeMs"] = bakes.back();
}
BENCHMARK(LevelLoadAll)->Name("LevelLoad/All")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
