// The cost of the animation step: 300 animators, each always blending two looping clips of 10
// tracks (position, rotation and scale of ten children, four keys each) in a transition that
// never ends, with one event per clip pass. References measured in the same run: the same
// scene's frame with animators that have no controller (the frame without animation), and a
// plain loop of 3000 quaternion slerps (one per track and frame, the arithmetic floor).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

using namespace platform;

constexpr int kTracks = 10;

class Receiver : public Component {
 public:
  int steps = 0;
  void Visit(Visitor& v) override { v.Operation("Step", [this] { ++steps; }); }
};

AnimationClipRef MakeClip(const std::string& name, float phase) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = 1.0f;
  for (int i = 0; i < kTracks; ++i) {
    const std::string path = "Bone" + std::to_string(i);
    const float a = phase + 0.1f * static_cast<float>(i);
    switch (i % 3) {
      case 0:
        clip->AddTrack(path, AnimatedProperty::LocalPosition)
            .Key(0.0f, Vector3(a, 0, 0)).Key(0.3f, Vector3(a, 1, 0)).Key(0.7f, Vector3(0, 1, a)).Key(1.0f, Vector3(a, 0, 0));
        break;
      case 1:
        clip->AddTrack(path, AnimatedProperty::LocalRotation)
            .KeyEuler(0.0f, Vector3(0, 10 * a, 0)).KeyEuler(0.3f, Vector3(30, 40, 0))
            .KeyEuler(0.7f, Vector3(0, 80, 20)).KeyEuler(1.0f, Vector3(0, 10 * a, 0));
        break;
      default:
        clip->AddTrack(path, AnimatedProperty::LocalScale)
            .Key(0.0f, Vector3(1.0f)).Key(0.3f, Vector3(1.0f + a)).Key(0.7f, Vector3(0.5f)).Key(1.0f, Vector3(1.0f));
        break;
    }
  }
  clip->AddEvent(0.5f, "Step");
  return clip;
}

AnimatorControllerRef MakeController() {
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "Bench";
  controller->AddState("Walk", MakeClip("Walk", 0.0f));
  controller->AddState("Run", MakeClip("Run", 0.5f));
  // Never ends within the benchmark: both clips are sampled and blended every frame.
  controller->AddTransition("Walk", "Run", {}, 1.0e6f);
  return controller;
}

void BuildScene(int animators, bool withController) {
  Engine::Reset();
  const AnimatorControllerRef controller = MakeController();
  for (int a = 0; a < animators; ++a) {
    GameObject* root = GameObject::Create("Character");
    for (int i = 0; i < kTracks; ++i) GameObject::Create("Bone" + std::to_string(i), root->transform());
    root->AddComponent<Receiver>();
    auto* animator = root->AddComponent<Animator>();
    if (withController) animator->controller = controller;
  }
  for (int i = 0; i < 5; ++i) Engine::Frame(1.0f / 60.0f);
}

void BM_FrameWith300Animators(benchmark::State& state) {
  BuildScene(static_cast<int>(state.range(0)), true);
  for (auto _ : state) Engine::Frame(1.0f / 60.0f);
  state.counters["animators"] = static_cast<double>(state.range(0));
  Engine::Reset();
}
BENCHMARK(BM_FrameWith300Animators)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_AnimationStepOnly(benchmark::State& state) {
  BuildScene(static_cast<int>(state.range(0)), true);
  AnimationSystem& system = AnimationSystem::Get();
  for (auto _ : state) system.LateUpdate();
  Engine::Reset();
}
BENCHMARK(BM_AnimationStepOnly)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutAnimationReference(benchmark::State& state) {
  BuildScene(static_cast<int>(state.range(0)), false);
  for (auto _ : state) Engine::Frame(1.0f / 60.0f);
  Engine::Reset();
}
BENCHMARK(BM_FrameWithoutAnimationReference)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_PlainSlerpsReference(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<Quaternion> from(static_cast<std::size_t>(count)), to(from.size()), out(from.size());
  for (int i = 0; i < count; ++i) {
    from[static_cast<std::size_t>(i)] = Euler(Vector3(0.0f, static_cast<float>(i % 90), 0.0f));
    to[static_cast<std::size_t>(i)] = Euler(Vector3(30.0f, 40.0f, static_cast<float>(i % 45)));
  }
  float t = 0.0f;
  for (auto _ : state) {
    t = t > 0.99f ? 0.0f : t + 0.01f;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = glm::slerp(from[i], to[i], t);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainSlerpsReference)->Arg(300 * kTracks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
