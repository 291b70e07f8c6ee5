// One game-sized frame off-screen on Mesa's software rasteriser: 2,000 boxes with shadows, 300
// particles and a HUD of labels at 540 x 960. Reports the median and the worst frame and the
// peak resident memory of the process.
//
// Still: nothing moves, as while the player aims at an intact town (the shadow map and the
// instance data are kept from frame to frame). Moving: a tenth of the boxes move every frame, as
// while a building comes down, so the shadow map is drawn and the instances uploaded each frame.
//
//   build/bin/bench_platform_render --benchmark_repetitions=3
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiOverlay.h"

namespace {

using namespace platform;

std::vector<Transform*> BuildScene() {
  std::vector<Transform*> boxes;
  boxes.reserve(2000);
  GameObject* camera = GameObject::Create("Main Camera");
  camera->AddComponent<Camera>();
  camera->transform()->SetPosition({0.0f, 30.0f, -60.0f});
  camera->transform()->SetRotation(Euler({22.0f, 0.0f, 0.0f}));
  GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetRotation(Euler({50.0f, -30.0f, 0.0f}));
  auto ground = GameObject::Create("Ground");
  ground->AddComponent<MeshFilter>()->sharedMesh = primitives::Plane(400.0f);
  auto* groundRenderer = ground->AddComponent<MeshRenderer>();
  groundRenderer->SetSharedMaterial(MakeMaterial("Ground", {0.45f, 0.65f, 0.35f, 1}));
  groundRenderer->castShadows = false;  // as the game's ground: it only receives
  auto box = primitives::Box(Vector3(1.6f));
  const MaterialRef colours[] = {MakeMaterial("A", {0.85f, 0.55f, 0.4f, 1}),
                                 MakeMaterial("B", {0.75f, 0.75f, 0.8f, 1}),
                                 MakeMaterial("C", {0.9f, 0.8f, 0.5f, 1})};
  // Twenty towers of a hundred boxes, as a small town of pre-cut buildings would be.
  for (int i = 0; i < 2000; ++i) {
    GameObject* object = GameObject::Create("Box");
    object->AddComponent<MeshFilter>()->sharedMesh = box;
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(colours[i % 3]);
    const int tower = i / 100, level = i % 100;
    object->transform()->SetPosition({-40.0f + (tower % 5) * 20.0f + (level % 4) * 1.7f, 0.8f + (level / 16) * 1.7f,
                                      (tower / 5) * 20.0f + ((level / 4) % 4) * 1.7f});
    boxes.push_back(object->transform());
  }
  for (int i = 0; i < 3; ++i) {
    GameObject* effect = GameObject::Create("Explosion");
    effect->transform()->SetPosition({-20.0f + 20.0f * i, 5.0f, 10.0f});
    auto* particles = effect->AddComponent<ParticleSystem>();
    particles->settings.maxParticles = 100;
    particles->settings.burstCount = 100;
    particles->settings.lifetime = {50.0f, 60.0f};
    particles->settings.blend = i == 1 ? ParticleBlend::Additive : ParticleBlend::Alpha;
    particles->Play();
    particles->Simulate(0.3f);
  }
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  const char* texts[] = {"LEVEL 12", "14", "2500", "TAP TO START"};
  const Vector2 anchors[] = {{0.5f, 1.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.3f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* object = GameObject::Create("Label", canvas->transform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->Anchor(anchors[i]);
    rect->sizeDelta = {500.0f, 120.0f};
    auto* label = object->AddComponent<TextLabel>();
    label->text = texts[i];
    label->fontSize = 90.0f;
  }
  return boxes;
}

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Every tenth box, a different tenth each frame, drops a little, as falling pieces do.
void MoveSomeBoxes(std::vector<Transform*>& boxes, int frame) {
  for (size_t i = static_cast<size_t>(frame % 10); i < boxes.size(); i += 10) {
    Vector3 position = boxes[i]->position();
    position.y -= 0.01f;
    boxes[i]->SetPosition(position);
  }
}

void RunFrames(benchmark::State& state, bool moving) {
  Engine::Reset();
  std::string error;
  auto render = RenderSystem::CreateHeadless(540, 960, error);
  if (render == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  UiOverlay overlay;
  if (!overlay.Initialize(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  render->renderer().AddOverlay(&overlay);
  std::vector<Transform*> boxes = BuildScene();
  Engine::Frame(1.0f / 60.0f);
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < 5; ++i) render->RenderFrame();  // warm-up: uploads, shader compiles
  std::vector<double> frames;
  frames.reserve(1024);
  int frame = 0;
  for (auto _ : state) {
    if (moving) MoveSomeBoxes(boxes, frame++);
    const auto start = std::chrono::steady_clock::now();
    render->RenderFrame();
    glFinish();  // waits for the rasteriser to finish the frame
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(frames.begin(), frames.end());
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["worst_ms"] = frames.back();
  state.counters["draws"] = render->renderer().Stats().meshDraws;
  state.counters["gl_calls"] = render->renderer().Stats().instancedCalls;
  state.counters["particles"] = render->renderer().Stats().particles;
  state.counters["peak_rss_MB"] = static_cast<double>(PeakResidentKilobytes()) / 1024.0;
  render->renderer().RemoveOverlay(&overlay);
  render.reset();
  Engine::Reset();
}
void BM_GameFrame540x960Still(benchmark::State& state) { RunFrames(state, false); }
void BM_GameFrame540x960Moving(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_GameFrame540x960Still)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GameFrame540x960Moving)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
