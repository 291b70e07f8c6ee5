// The cost of one engine frame and of the per-frame lookups on a town-sized scene: 2000 objects
// (half of them children, a tenth inactive), every one with a behaviour, 200 tagged "Enemy".
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {

using namespace platform;

class Piece : public Component {
 public:
  float spin = 0.0f;
  void Update() override { spin += Time::deltaTime; }
  void FixedUpdate() override { spin -= Time::deltaTime * 0.5f; }
};

void BuildTown(int objects) {
  Engine::Reset();
  std::vector<GameObject*> roots;
  for (int i = 0; i < objects; ++i) {
    const bool child = i % 2 == 1 && !roots.empty();
    GameObject* object = child ? GameObject::Create("piece", roots.back()->transform())
                               : GameObject::Create("piece");
    if (!child) roots.push_back(object);
    if (i % 10 == 0) object->SetTag("Enemy");
    object->AddComponent<Piece>();
    if (i % 10 == 5) object->SetActive(false);
  }
  for (int i = 0; i < 5; ++i) Engine::Frame(1.0f / 60.0f);
}

void BM_Frame(benchmark::State& state) {
  BuildTown(static_cast<int>(state.range(0)));
  for (auto _ : state) Engine::Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Engine::Reset();
}
BENCHMARK(BM_Frame)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_CountGameObjectsWithTag(benchmark::State& state) {
  BuildTown(static_cast<int>(state.range(0)));
  int count = 0;
  for (auto _ : state) {
    count = GameObject::CountGameObjectsWithTag("Enemy");
    benchmark::DoNotOptimize(count);
  }
  state.counters["found"] = count;
  Engine::Reset();
}
BENCHMARK(BM_CountGameObjectsWithTag)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_FindByName(benchmark::State& state) {
  BuildTown(static_cast<int>(state.range(0)));
  GameObject::Create("AimingPanel");  // created last: the worst case of a linear search
  for (auto _ : state) benchmark::DoNotOptimize(GameObject::Find("AimingPanel"));
  Engine::Reset();
}
BENCHMARK(BM_FindByName)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
