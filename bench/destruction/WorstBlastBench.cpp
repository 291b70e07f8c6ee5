// The worst blast of the game: eight pre-cut buildings of about 40 pieces each, 20 soldiers and 6
// chained barrels all caught by one rocket blast, then 7 s of play. Each frame is one engine frame
// of 1/60 s (logic, sequences, physics, animation), timed on its own.
//
// BM_WorstBlast/headless: no drawing. Reports the median and the worst frame (ms) and the
// process's peak resident memory (and which frame was the worst). BM_QuietTown/headless is the reference of the same run: the
// same town standing, nothing hit. The /drawn variants add the off-screen drawing of every frame
// at 540 x 960.
//
// The peak memory is the process's: run one case alone (--benchmark_filter) to read its own.
//
//   taskset -c 2 build/bin/bench_destruction --benchmark_repetitions=3
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/Barrels.h"
#include "content/Buildings.h"
#include "content/Effects.h"
#include "content/PhysicsLayers.h"
#include "content/Soldiers.h"
#include "destruction/ExplosionForce.h"
#include "flow/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"

namespace game {
namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 420;  // 7 s
constexpr float kGround = 117.0f;

// Everything within the largest skin radius (25) of the blast at the origin.
ExplosionForce* BuildWorstCase() {
  Engine::Reset();
  Store::ResetStatics();
  Store::SetFloat(ProgressKeys::kPower, 400.0f);
  Store::SetInt(ProgressKeys::kSkinCurrent, 9);
  GameObject* floor = GameObject::Create("Floor");
  floor->SetTag("Floor");
  floor->transform()->SetPosition({0.0f, kGround, 0.0f});
  auto* slab = floor->AddComponent<BoxCollider>();
  slab->SetSize({400.0f, 10.0f, 400.0f});
  slab->SetCenter({0.0f, -5.0f, 0.0f});
  content::ConfigurePhysicsLayers();
  GameObject* camera = GameObject::Create("Main Camera");
  camera->AddComponent<Camera>();
  camera->transform()->SetPosition({0.0f, kGround + 40.0f, -60.0f});
  camera->transform()->SetRotation(Euler({30.0f, 0.0f, 0.0f}));
  GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetRotation(Euler({50.0f, -35.0f, 0.0f}));

  GameObject* coin = content::BuildCoinTemplate();
  GameObject* crack = content::BuildFloorCrackTemplate(4.0f);
  // Flats (48 pieces) and houses (32) in turn: 40 pieces a building on average.
  for (int i = 0; i < 8; ++i) {
    const float angle = glm::radians(45.0f * static_cast<float>(i));
    const auto type = i % 2 == 0 ? content::BuildingType::Flats : content::BuildingType::House;
    content::BuildBuilding(type, {16.0f * std::sin(angle), kGround, 16.0f * std::cos(angle)}, 45.0f * i, i);
  }
  GameObject* soldier = content::BuildSoldierTemplate(coin);
  for (int i = 0; i < 20; ++i) {
    const float angle = glm::radians(18.0f * static_cast<float>(i));
    const float r = i % 2 == 0 ? 6.0f : 8.5f;
    Instantiate(*soldier, {r * std::sin(angle), kGround, r * std::cos(angle)}, Euler({0.0f, 18.0f * i, 0.0f}));
  }
  GameObject* barrel = content::BuildBarrelTemplate(crack);
  for (int i = 0; i < 6; ++i) Instantiate(*barrel, {-7.5f + 3.0f * i, kGround, -3.0f}, Quaternion(1, 0, 0, 0));

  GameObject* effect = GameObject::Create("Blast");
  effect->SetActive(false);
  effect->transform()->SetPosition({0.0f, kGround + 1.0f, 0.0f});
  content::AddBlast(effect, crack, 1.0f);
  auto* blast = effect->GetComponent<ExplosionForce>();
  for (int i = 0; i < 3; ++i) Engine::Frame(kFrame);  // every building, soldier and barrel started
  return blast;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Run(benchmark::State& state, bool blast, bool drawn) {
  std::vector<double> frames;
  frames.reserve(kFrames);
  std::vector<double> medians, worsts;
  double worstFrame = 0.0;  // which frame after the blast was the worst one
  for (auto _ : state) {
    state.PauseTiming();
    ExplosionForce* explosion = BuildWorstCase();
    std::unique_ptr<RenderSystem> render;
    if (drawn) {
      std::string error;
      render = RenderSystem::CreateHeadless(540, 960, error);
      if (render == nullptr) {
        state.SkipWithError(error.c_str());
        break;
      }
    }
    frames.clear();
    state.ResumeTiming();
    if (blast) explosion->gameObject()->SetActive(true);
    for (int i = 0; i < kFrames; ++i) {
      const auto start = std::chrono::steady_clock::now();
      Engine::Frame(kFrame);
      if (render) render->RenderFrame();
      frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.PauseTiming();
    const auto worst = std::max_element(frames.begin(), frames.end());
    if (worsts.empty() || *worst > *std::max_element(worsts.begin(), worsts.end()))
      worstFrame = static_cast<double>(worst - frames.begin());
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    medians.push_back(sorted[sorted.size() / 2]);
    worsts.push_back(sorted.back());
    render.reset();
    Engine::Reset();
    state.ResumeTiming();
  }
  if (medians.empty()) return;
  std::sort(medians.begin(), medians.end());
  state.counters["median_frame_ms"] = medians[medians.size() / 2];
  state.counters["worst_frame_ms"] = *std::max_element(worsts.begin(), worsts.end());
  state.counters["worst_frame_index"] = worstFrame;
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

void BM_WorstBlast(benchmark::State& state) { Run(state, true, state.range(0) != 0); }
void BM_QuietTown(benchmark::State& state) { Run(state, false, state.range(0) != 0); }

BENCHMARK(BM_QuietTown)->ArgName("drawn")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorstBlast)->ArgName("drawn")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game

BENCHMARK_MAIN();
