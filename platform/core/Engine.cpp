/*
 * Drives one frame over the shared EngineState. Frame advances the clocks, then sets a phase and
 * walks the component or service list for each step, so the phase tells other calls whether a
 * frame is running. The walks go by index because callbacks may append to the lists while they
 * run. Clearing out list slots and removing services is therefore left to the end of the frame.
 * Reset takes the same state down again: objects first, then services, then statics.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/EngineState.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/core/Time.h"

namespace platform {

// Built on the first call, so it exists even for a caller that runs during static initialisation.
EngineState& State() {
  static EngineState state;
  return state;
}

namespace {

// The size is read again on each turn, so a service added by a hook is still called in the same
// pass. Growing the vector moves only the unique_ptrs, so the service being called stays where it
// is.
template <class Call>
void ForEachService(Call call) {
  auto& services = State().services;
  for (std::size_t i = 0; i < services.size(); ++i) call(*services[i]);
}

/// Calls `callback` on every component that is active, enabled and started. Components created
/// during the pass are appended unstarted, so they wait for the next Start pass. One that has not
/// had its OnEnable (or has had OnDisable since) is not running: it is passed over unvisited.
template <class Callback>
void ForEachRunning(Callback callback) {
  EngineState& state = State();
  auto& components = state.components;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (state.componentsEnabled[i] == 0) continue;
    Component* component = components[i];
    if (component && component->isActiveAndEnabled() && EngineAccess::IsStarted(*component)) {
      callback(*component);
    }
  }
}

void AdvanceTime(float unscaledDelta) {
  // A NaN or infinite delta counts as 0. The inner max keeps the upper bound from falling below
  // the lower one, which std::clamp does not allow.
  const float delta = std::clamp(std::isfinite(unscaledDelta) ? unscaledDelta : 0.0f, 0.0f,
                                 std::max(0.0f, Time::maximumDeltaTime));
  const float scale = std::isfinite(Time::timeScale) ? std::max(0.0f, Time::timeScale) : 0.0f;
  ++Time::frameCount;
  Time::unscaledDeltaTime = delta;
  Time::unscaledTimeAsDouble += delta;
  Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
  Time::deltaTime = delta * scale;
  Time::timeAsDouble += Time::deltaTime;
  Time::time = static_cast<float>(Time::timeAsDouble);
}

using FrameClock = std::chrono::steady_clock;

double SecondsSince(FrameClock::time_point start) {
  return std::chrono::duration<double>(FrameClock::now() - start).count();
}

// Real seconds the services' fixed steps and contact callbacks took this frame (the physics).
double physicsSeconds = 0.0;

void RunFixedSteps() {
  EngineState& state = State();
  // Read once, so a FixedUpdate that changes fixedDeltaTime affects the next frame. A zero, tiny
  // or NaN value falls back to 0.02; a step near zero would hit the step limit in nearly every
  // frame.
  const double step = Time::fixedDeltaTime > 1e-4f ? Time::fixedDeltaTime : 0.02;
  const float frameDelta = Time::deltaTime;
  const float frameTime = Time::time;
  state.fixedAccumulator += frameDelta;
  int steps = 0;
  // The small tolerance keeps 0.05 s of 1/60 s frames from losing a step to rounding.
  while (state.fixedAccumulator + 1e-9 >= step) {
    // Reached only when another full step is still owed: at 0.02 per step, 0.2 s runs eight steps
    // and drops the last 0.04, while 0.17 s runs eight and keeps its 0.01.
    if (steps == Engine::kMaxFixedStepsPerFrame) {
      state.fixedAccumulator = 0.0;  // a long hitch drops the steps it cannot catch up on
      break;
    }
    // May go slightly below zero when the tolerance let the step through; the next frame's delta
    // makes up for it.
    state.fixedAccumulator -= step;
    ++steps;
    Time::inFixedTimeStep = true;
    Time::deltaTime = static_cast<float>(step);
    Time::fixedTimeAsDouble += step;
    Time::fixedTime = static_cast<float>(Time::fixedTimeAsDouble);
    Time::time = Time::fixedTime;
    ForEachRunning([](Component& c) { c.FixedUpdate(); });
    // Started after FixedUpdate, so the time behaviours take there counts as logic.
    const FrameClock::time_point physicsStart = FrameClock::now();
    ForEachService([step](EngineService& s) { s.FixedStep(static_cast<float>(step)); });
    ForEachService([](EngineService& s) { s.AfterFixedStep(); });
    physicsSeconds += SecondsSince(physicsStart);
    ++state.fixedStepsDone;
    EngineAccess::ResumeFixedStepSequences();
  }
  Time::inFixedTimeStep = false;
  Time::deltaTime = frameDelta;
  Time::time = frameTime;
}

// Requests are matched by address alone, so a null, repeated or unknown pointer finds nothing and
// is dropped. Erasing the entry deletes the service.
void RemovePendingServices() {
  EngineState& state = State();
  if (state.servicesToRemove.empty()) return;
  for (EngineService* doomed : state.servicesToRemove) {
    auto& services = state.services;
    auto it = std::find_if(services.begin(), services.end(),
                           [doomed](const auto& s) { return s.get() == doomed; });
    if (it != services.end()) services.erase(it);
  }
  state.servicesToRemove.clear();
}

}  // namespace

void EngineAccess::RunStartPass() {
  EngineState& state = State();
  // By index: a Start may create components that start in this same pass.
  for (std::size_t i = 0; i < state.startQueue.size(); ++i) {
    Component* component = state.startQueue[i].Get();
    if (!component || component->started_) continue;
    // Cleared before the activity check, so that a component skipped here can be queued again.
    component->startQueued_ = false;
    // Disabled again before its start: it is queued anew when it is next enabled.
    if (!component->isActiveAndEnabled()) continue;
    // Set before the call, so a second queue entry for this component, even one added during its
    // own Start, is skipped.
    component->started_ = true;
    component->Start();
  }
  state.startQueue.clear();
}

void EngineAccess::DestroyEverything() {
  EngineState& state = State();
  // An OnDestroy may create objects; a few rounds catch those, then what is left is freed
  // without callbacks.
  for (int round = 0; round < 4; ++round) {
    std::vector<Ref<GameObject>> roots;
    for (GameObject* object : state.objects) {
      if (object && !object->transform()->parent()) roots.emplace_back(object);
    }
    if (roots.empty()) break;
    for (const Ref<GameObject>& root : roots) {
      // Looked up again because an earlier root's OnDestroy may already have destroyed this one.
      if (GameObject* object = root.Get()) DestroyNow(*object);
    }
  }
  for (GameObject* object : state.objects) {
    if (object && !object->transform()->parent()) delete object;
  }
  state.objects.clear();
  state.components.clear();
  state.componentsEnabled.clear();
  state.objectsDirty = state.componentsDirty = false;
}

void Engine::Frame(float unscaledDelta) {
  EngineState& state = State();
  const FrameClock::time_point frameStart = FrameClock::now();
  physicsSeconds = 0.0;
  AdvanceTime(unscaledDelta);

  state.phase = FramePhase::Input;
  ForEachService([](EngineService& s) { s.PollInput(); });

  state.phase = FramePhase::FixedStep;
  RunFixedSteps();

  state.phase = FramePhase::Update;
  ForEachService([](EngineService& s) { s.EarlyUpdate(); });
  // Runs after EarlyUpdate and before Update, so a component enabled by a fixed step or an
  // EarlyUpdate gets both Start and Update in this frame.
  EngineAccess::RunStartPass();
  ForEachRunning([](Component& c) { c.Update(); });

  state.phase = FramePhase::Sequences;
  EngineAccess::RunSequencesAndInvokes();

  state.phase = FramePhase::LateUpdate;
  ForEachRunning([](Component& c) { c.LateUpdate(); });
  ForEachService([](EngineService& s) { s.LateUpdate(); });

  state.phase = FramePhase::Render;
  ForEachService([](EngineService& s) { s.Render(); });

  state.phase = FramePhase::EndOfFrame;
  EngineAccess::ProcessDestroys();
  EngineAccess::RunPendingLoad();
  ForEachService([](EngineService& s) { s.EndOfFrame(); });
  // Shifts list slots, so it has to wait until no pass is walking the components by index.
  EngineAccess::CompactLists();
  RemovePendingServices();
  state.phase = FramePhase::Idle;
  const double frameSeconds = SecondsSince(frameStart);
  // Logic is what remains after physics: a 5 ms frame with 2 ms of physics records 3 ms. The third
  // value is the clamped time between frames, not the time measured here.
  FrameTimes::RecordFrame(frameSeconds - physicsSeconds, physicsSeconds, Time::unscaledDeltaTime);
}

EngineService* Engine::AddService(std::unique_ptr<EngineService> service) {
  EngineService* raw = service.get();
  // A null service is never stored, since the passes dereference entries unchecked.
  if (raw) State().services.push_back(std::move(service));
  return raw;
}

int Engine::ServiceCount() { return static_cast<int>(State().services.size()); }

EngineService* Engine::ServiceAt(int index) {
  auto& services = State().services;
  if (index < 0 || index >= static_cast<int>(services.size())) return nullptr;
  return services[static_cast<std::size_t>(index)].get();
}

void Engine::RemoveService(EngineService* service) {
  EngineState& state = State();
  state.servicesToRemove.push_back(service);
  if (state.phase == FramePhase::Idle) RemovePendingServices();
}

// Unlike the frame passes, this does not ask whether a component has started, so one still waiting
// for its Start is told too.
void Engine::SendApplicationPause(bool paused) {
  auto& components = State().components;
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* component = components[i];
    if (component && component->isActiveAndEnabled()) component->OnApplicationPause(paused);
  }
  ForEachService([paused](EngineService& s) { s.OnApplicationPause(paused); });
}

FramePhase Engine::phase() { return State().phase; }

// Services are still registered while objects are destroyed, so OnDisable and OnDestroy can reach
// them. They are popped one by one because vector::clear promises no order.
void Engine::Reset() {
  EngineState& state = State();
  state.phase = FramePhase::Idle;
  EngineAccess::ClearScheduler();
  EngineAccess::DestroyEverything();
  // Cleared a second time because the destroy callbacks may have scheduled new sequences or calls.
  EngineAccess::ClearScheduler();
  state.startQueue.clear();
  state.destroyObjects.clear();
  state.destroyComponents.clear();
  state.delayedDestroys.clear();
  // Services go last, newest first, so none outlives one it may depend on.
  while (!state.services.empty()) state.services.pop_back();
  state.servicesToRemove.clear();
  EngineAccess::ResetScenes();
  state.fixedAccumulator = 0.0;
  state.fixedStepsDone = 0;
  quitRequested_ = false;
  // Last, so that nothing written during the teardown survives in the statics.
  ResetAllStatics();
}

}  // namespace platform
