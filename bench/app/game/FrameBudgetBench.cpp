// The frame budget: the worst real moment of the game, drawn. The heaviest of the shipped layouts
// is loaded through the game scene (the same load a level makes, HUD included), the strongest
// rocket skin (9, blast radius 25) and full "Power" (1200) and "Speed" (160) are bought, and one
// rocket is aimed with a finger (scripted pointer input: start tap, press, drag until the aim
// marker is on the point, release once armed) and fired through the launcher. It flies, bursts
// and its blast collapses, kills and lights what it reaches; then 7 s of frames (420 of 1/60 s,
// the burst's frame first) are timed, each as logic + physics (the engine's FrameTimes split,
// what F3 shows) + drawing (RenderSystem::RenderFrame at 540 x 960 with the UI overlay, software
// GL here).
//
// Which layout and where: every layout is loaded once; the candidate points are where the aim ray
// from the launcher's eye meets each enemy, barrel, tank and building, and a point's catch is
// what a blast of the largest radius there would take: the pieces of every building whose intact
// model it reaches, plus soldiers, barrels and tanks, and what the barrels it lights take in
// turn. The layout and point with the largest catch win (first in world, stage, then candidate
// order on a tie); the bench prints them, and its label what the blast really destroyed.
//
// BM_FrameBudget/blast:1 is the case; BM_FrameBudget/blast:0, the reference of the same run, is
// the same layout standing for 420 frames after the start tap (nothing fired). /drawn:0 leaves the
// drawing out (the logic and physics alone, quicker to iterate on). Counters, in ms: frame_*,
// logic_*, physics_*, lp_* (logic + physics), drawing_* as _med (median) and _max (worst) over
// the 420 frames (median of the iterations' medians, worst of their worsts); worst_frame and
// worst_lp_frame are the frames (0 = the burst) with the worst whole frame and the worst logic +
// physics; over_budget is the share of frames over 16.7 ms (of the iteration with the most);
// redrawn_med and redrawn_max the share of the image drawn again in a frame (the renderer draws
// only what changed while the camera stands; TB_FRAME_BUDGET_FULL_REDRAW=1 draws every frame whole).
// The drawing is timed to glFinish: software GL rasterises after the calls return. machine_ms is
// the median time of a fixed drawing job (MachineReference) drawn before the shot and after the
// timed frames of each drawn run: the machine's speed in the same run, to read the figures by.
//
//   LP_NUM_THREADS=2 taskset -c 0,1 build/bin/bench_game
//
// TB_FRAME_BUDGET_SHOT=path.png saves the picture of frame kShotFrame (after the burst; drawn
// run; TB_FRAME_BUDGET_SHOT_FRAME=N another frame); TB_FRAME_BUDGET_STAGE=W/S skips the search and plays that layout (at its best point);
// TB_FRAME_BUDGET_HOLD=N draws frame N after the burst kHoldDraws more times and prints the least
// and median drawing time, and ends the run there (steadier for comparing drawing changes);
// TB_FRAME_BUDGET_LIST=1 prints every layout's best point and catch; TB_FRAME_BUDGET_DUMP=1
// every frame's times after the burst.
#include "MachineReference.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "content/Barrels.h"
#include "content/Scenes.h"
#include "destruction/AddToFracture.h"
#include "destruction/DestructionEvents.h"
#include "destruction/ExplosionForce.h"
#include "economy/RocketSkins.h"
#include "flow/GameManager.h"
#include "flow/ProgressKeys.h"
#include "platform/app/MeshSourceLookup.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/store/Store.h"
#include "platform/ui/UiOverlay.h"
#include "platform/ui/UiSystem.h"
#include "weapons/AimRigView.h"
#include "weapons/RocketToDestination.h"
#include "weapons/ShootController.h"

namespace game {
namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 420;  // 7 s from the burst
constexpr int kWidth = 540, kHeight = 960;
constexpr int kShotFrame = 12;  // 0.2 s after the burst: fire, smoke and pieces in the air
constexpr int kHoldDraws = 40;
constexpr int kMachineDraws = 9;  // before the shot and after the timed frames
constexpr float kFullPower = 1200.0f, kFullSpeed = 160.0f;  // the store's last upgrade steps
constexpr int kSeed = 7;
constexpr int kMostAimFrames = 400;
constexpr float kOnTarget = 0.75f;      // world units between the marker and the point
constexpr float kMostDragStep = 40.0f;  // pointer pixels a frame

float BlastRadius() { return ExplosionForce::RadiusForSkin(kRocketSkinCount); }

// ---- What a blast at a point takes ----

struct Catch {
  int pieces = 0, soldiers = 0, barrels = 0, tanks = 0, buildings = 0;
  int Total() const { return pieces + soldiers + barrels + tanks; }
};

// The blast's own rule: colliders within the radius whose object has a rigid body, by tag; a
// barrel it lights adds what the barrel's own blast takes, and so on down the chain.
void AddCatch(const Vector3& centre, float radius, std::unordered_set<const GameObject*>& seen, Catch& c) {
  std::vector<Collider*> found;
  Physics::OverlapSphereNonAlloc(centre, radius, found);
  for (Collider* collider : found) {
    const GameObject& object = *collider->gameObject();
    if (object.GetComponent<Rigidbody>() == nullptr || !seen.insert(&object).second) continue;
    if (object.CompareTag("Building")) {
      const Transform* parent = object.transform()->parent();
      const auto* building = parent != nullptr ? parent->gameObject()->GetComponent<AddToFracture>() : nullptr;
      if (building == nullptr) continue;
      c.pieces += static_cast<int>(building->fragments.size());
      ++c.buildings;
    } else if (object.CompareTag("Enemy")) {
      ++c.soldiers;
    } else if (object.CompareTag("TNT")) {
      ++c.barrels;
      AddCatch(object.transform()->position(), content::kBarrelBlastRadius, seen, c);
    } else if (object.CompareTag("Tank")) {
      ++c.tanks;
    }
  }
}

Catch CatchAt(const Vector3& centre) {
  std::unordered_set<const GameObject*> seen;
  Catch c;
  AddCatch(centre, BlastRadius(), seen, c);
  return c;
}

// ---- The game as a player has it ----

// One run of the game: fresh engine, the store as a player with everything bought has it, the
// game scene of (world, stage) loaded and its first frames run. Input comes from `input`.
void LoadStage(int world, int stage, ScriptedInputSource& input) {
  Engine::Reset();
  Log::SetEcho(false);
  Random::InitState(kSeed);
  InstallMeshSourceLookup();
  Store::SetFloat(ProgressKeys::kPower, kFullPower);
  Store::SetFloat(ProgressKeys::kSpeed, kFullSpeed);
  for (int skin = 1; skin <= kRocketSkinCount; ++skin) Store::SetInt("SkinNumber" + std::to_string(skin) + "Owned", 1);
  Store::SetInt(ProgressKeys::kSkinCurrent, kRocketSkinCount);
  Store::SetInt(ProgressKeys::kWorld, world);
  Store::SetInt(ProgressKeys::kSubStage, stage);
  Store::SetInt(ProgressKeys::kProgress, (world - 1) * ProgressKeys::kSubStagesPerWorld + stage);
  Screen::width = kWidth;
  Screen::height = kHeight;
  Engine::AddService<InputSystem>(&input);
  Engine::AddService<UiSystem>();
  content::RegisterScenes();
  SceneManager::LoadSceneImmediate(content::kGameSceneIndex);
  for (int i = 0; i < 3; ++i) Engine::Frame(kFrame);  // the layout built, every piece equipped
}

struct Target {
  int world = 0, stage = 0;
  Vector3 point{0.0f};
  Catch catches;
};

// The best point of the stage loaded now (found false when it has nothing to hit).
bool BestPointOfStage(Target& best) {
  const AimRigView parts = AimRigView::Find();
  if (parts.camera == nullptr || parts.marker == nullptr) return false;
  const Vector3 eye = parts.camera->transform()->position();
  const auto layers = static_cast<std::uint32_t>(parts.marker->raycastLayers);
  bool found = false;
  for (const char* tag : {"Enemy", "TNT", "Tank", "Building"}) {
    for (GameObject* object : GameObject::FindGameObjectsWithTag(tag)) {
      const auto* collider = object->GetComponentInChildren<Collider>();
      if (collider == nullptr) continue;
      const Vector3 toward = collider->bounds().center - eye;
      const float distance = glm::length(toward);
      RaycastHit hit;
      if (distance <= 0.0f || !Physics::Raycast(eye, toward / distance, hit, distance + 5.0f, layers)) continue;
      const Catch c = CatchAt(hit.point);
      if (!found || c.Total() > best.catches.Total()) {
        best.point = hit.point;
        best.catches = c;
        found = true;
      }
    }
  }
  return found;
}

std::string Describe(const Target& t) {
  char text[256];
  std::snprintf(text, sizeof text,
                "World%d/Stage%d at (%.1f, %.1f, %.1f): %d pieces of %d buildings, %d soldiers, %d barrels, %d tanks",
                t.world, t.stage, t.point.x, t.point.y, t.point.z, t.catches.pieces, t.catches.buildings,
                t.catches.soldiers, t.catches.barrels, t.catches.tanks);
  return text;
}

// The layout and point of the largest catch over every shipped layout (or the one asked for).
const Target& HeaviestMoment() {
  static const Target chosen = [] {
    int onlyWorld = 0, onlyStage = 0;
    if (const char* asked = std::getenv("TB_FRAME_BUDGET_STAGE")) std::sscanf(asked, "%d/%d", &onlyWorld, &onlyStage);
    const bool listed = std::getenv("TB_FRAME_BUDGET_LIST") != nullptr;
    Target best;
    ScriptedInputSource input;
    for (int w = 1; w <= ProgressKeys::kWorldCount; ++w) {
      for (int s = 1; s <= ProgressKeys::kSubStagesPerWorld; ++s) {
        if (onlyWorld != 0 && (w != onlyWorld || s != onlyStage)) continue;
        LoadStage(w, s, input);
        Target here;
        here.world = w;
        here.stage = s;
        if (!BestPointOfStage(here)) continue;
        if (listed) std::printf("  %s\n", Describe(here).c_str());
        if (best.world == 0 || here.catches.Total() > best.catches.Total()) best = here;
      }
    }
    Engine::Reset();
    std::printf("frame budget: heaviest moment %s (blast radius %.0f, power %.0f)\n", Describe(best).c_str(),
                static_cast<double>(BlastRadius()), static_cast<double>(kFullPower));
    std::fflush(stdout);
    return best;
  }();
  return chosen;
}

// ---- The timed run ----

struct Part {
  std::vector<double> ms;
  void Add(double v) { ms.push_back(v); }
  double Median() const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
  }
  double Worst() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }
  /// The share of frames (0..1) that took longer than `limit` ms.
  double ShareOver(double limit) const {
    if (ms.empty()) return 0.0;
    const auto over = std::count_if(ms.begin(), ms.end(), [&](double v) { return v > limit; });
    return static_cast<double>(over) / static_cast<double>(ms.size());
  }
  int WorstIndex() const { return static_cast<int>(std::max_element(ms.begin(), ms.end()) - ms.begin()); }
};

struct Frames {
  Part frame, logic, physics, drawing, logicPhysics;
  Part redrawn;  ///< share of the image drawn again (0..1), not ms
  void Clear() { *this = Frames(); }
};

class Session {
 public:
  explicit Session(bool drawn) : drawn_(drawn) {}
  ~Session() {
    overlay_.reset();
    render_.reset();
    Engine::Reset();
  }

  bool Open(const Target& target, std::string& error) {
    LoadStage(target.world, target.stage, input_);
    if (drawn_) {
      render_ = RenderSystem::CreateHeadless(kWidth, kHeight, error);
      if (render_ == nullptr) return false;
      overlay_ = std::make_unique<UiOverlay>();
      if (!overlay_->Initialize(error)) return false;
      render_->renderer().AddOverlay(overlay_.get());
      if (std::getenv("TB_FRAME_BUDGET_FULL_REDRAW") != nullptr) render_->renderer().SetPartialRedraw(false);
      if (!reference_.Initialize(kWidth, kHeight, error)) return false;
    }
    input_.Tap({0.5f * kWidth, 0.5f * kHeight});  // the start control covers the screen
    Step();
    Step();
    if (!GameManager::GameStarted) {
      error = "the level did not start";
      return false;
    }
    return true;
  }

  /// Aims at `point` and fires; false (with why) when no rocket flew.
  bool AimAndFire(const Vector3& point, std::string& error) {
    const AimRigView parts = AimRigView::Find();
    if (!parts.Ok()) {
      error = "no aim camera";
      return false;
    }
    const Vector2 middle{0.5f * kWidth, 0.5f * kHeight};
    Vector2 finger = middle - 0.5f * parts.DragToward(point);
    finger = {std::clamp(finger.x, 0.1f * kWidth, 0.9f * kWidth), std::clamp(finger.y, 0.25f * kHeight, 0.75f * kHeight)};
    input_.Press(finger);
    Step();
    for (int frame = 0; frame < kMostAimFrames; ++frame) {
      const GameObject* marker = parts.marker->sphereToMove.Get();
      const bool on = marker != nullptr && glm::length(marker->transform()->position() - point) <= kOnTarget;
      if (on && ShootController::ReadyToFire) break;
      Vector2 step = parts.DragToward(point);
      if (glm::length(step) > kMostDragStep) step *= kMostDragStep / glm::length(step);
      finger += step;
      input_.Move(finger);
      Step();
    }
    aimedAt_ = parts.marker->sphereToMove ? parts.marker->sphereToMove->transform()->position() : Vector3(0.0f);
    input_.Release();
    Step();
    GameObject* rocket = GameObject::Find("Rocket");
    auto* flight = rocket != nullptr ? rocket->GetComponent<RocketToDestination>() : nullptr;
    if (flight == nullptr) {
      error = "no rocket flew";
      return false;
    }
    const int effect = RocketToDestination::EffectIndexForSkin(kRocketSkinCount);
    if (effect >= static_cast<int>(flight->ExplosionFx.size()) || !flight->ExplosionFx[effect]) {
      error = "the rocket has no blast for the skin";
      return false;
    }
    blast_ = flight->ExplosionFx[static_cast<std::size_t>(effect)];
    return true;
  }

  /// Runs frames until the rocket's blast goes off (that frame is timed as the first of `out`).
  bool FlyToBurst(Frames& out, std::string& error) {
    for (int i = 0; i < 600; ++i) {
      out.Clear();
      TimedStep(out);
      if (blast_ && blast_->activeInHierarchy()) {
        burstAt_ = blast_->transform()->position();
        return true;
      }
    }
    error = "the rocket never burst";
    return false;
  }

  /// One of the frames after the burst. Out of line, so that a profile can take these alone
  /// (TimedStep also times the rocket's flight, about 50 frames the budget does not count):
  ///   valgrind --tool=callgrind --toggle-collect='*StepAfterBurst*' build/bin/bench_game ...
  [[gnu::noinline]] void StepAfterBurst(Frames& out) { TimedStep(out); }

  [[gnu::noinline]] void TimedStep(Frames& out) {
    Engine::Frame(kFrame);
    const double logic = FrameTimes::LastLogicMs(), physics = FrameTimes::LastPhysicsMs();
    double drawing = 0.0;
    if (render_) {
      const auto start = Clock::now();
      render_->RenderFrame();
      glFinish();  // drawn once the rasteriser is done, as a window swap waits
      drawing = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      FrameTimes::RecordDrawing(drawing / 1000.0);
      const auto& stats = render_->renderer().Stats();
      out.redrawn.Add(static_cast<double>(stats.redrawnPixels) / (static_cast<double>(kWidth) * kHeight));
    }
    out.logic.Add(logic);
    out.physics.Add(physics);
    out.drawing.Add(drawing);
    out.logicPhysics.Add(logic + physics);
    out.frame.Add(logic + physics + drawing);
  }

  /// Draws the frame as it stands `times` more times, nothing stepped between, and prints the
  /// least and the median drawing time: a steadier figure than a run's to compare drawing
  /// changes by on a busy machine.
  void HoldDrawing(int times, std::size_t frame) const {
    if (render_ == nullptr || times <= 0) return;
    render_->renderer().SetPartialRedraw(false);  // the frame as it stands is drawn whole each time
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
      const auto start = Clock::now();
      render_->RenderFrame();
      glFinish();
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("frame budget: frame %zu drawn %d times: least %.2f ms, median %.2f ms\n", frame, times, ms.front(),
                ms[ms.size() / 2]);
  }

  void SaveShot(const std::string& path) const {
    std::string error;
    if (render_ == nullptr || !render_->SaveScreenshot(path, error))
      std::fprintf(stderr, "frame budget: no picture saved: %s\n", error.c_str());
  }

  /// Draws the machine reference `times` times (drawn runs only).
  void MeasureMachine(int times) {
    if (render_ != nullptr) reference_.Measure(times);
  }
  double MachineMs() const { return reference_.MedianMs(); }

  bool drawn() const { return drawn_; }
  Vector3 aimedAt() const { return aimedAt_; }
  Vector3 burstAt() const { return burstAt_; }

 private:
  void Step() {
    Engine::Frame(kFrame);
    if (render_) {
      render_->RenderFrame();
      glFinish();
    }
  }

  bool drawn_;
  ScriptedInputSource input_;
  std::unique_ptr<RenderSystem> render_;
  std::unique_ptr<UiOverlay> overlay_;
  MachineReference reference_;
  Ref<GameObject> blast_;
  Vector3 aimedAt_{0.0f}, burstAt_{0.0f};
};

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

struct Tally {
  int buildings = 0, soldiers = 0, barrels = 0, tanks = 0;
};

void Report(benchmark::State& state, const std::vector<Frames>& runs) {
  if (runs.empty()) return;
  auto median = [&](auto part) {
    std::vector<double> m;
    for (const Frames& f : runs) m.push_back((f.*part).Median());
    std::sort(m.begin(), m.end());
    return m[m.size() / 2];
  };
  auto worst = [&](auto part) {
    double w = 0.0;
    for (const Frames& f : runs) w = std::max(w, (f.*part).Worst());
    return w;
  };
  state.counters["frame_med"] = median(&Frames::frame);
  state.counters["frame_max"] = worst(&Frames::frame);
  state.counters["logic_med"] = median(&Frames::logic);
  state.counters["logic_max"] = worst(&Frames::logic);
  state.counters["physics_med"] = median(&Frames::physics);
  state.counters["physics_max"] = worst(&Frames::physics);
  state.counters["lp_med"] = median(&Frames::logicPhysics);
  state.counters["lp_max"] = worst(&Frames::logicPhysics);
  state.counters["drawing_med"] = median(&Frames::drawing);
  state.counters["drawing_max"] = worst(&Frames::drawing);
  state.counters["redrawn_med"] = median(&Frames::redrawn);
  state.counters["redrawn_max"] = worst(&Frames::redrawn);
  const auto worstRun = std::max_element(runs.begin(), runs.end(), [](const Frames& a, const Frames& b) {
    return a.frame.Worst() < b.frame.Worst();
  });
  state.counters["worst_frame"] = worstRun->frame.WorstIndex();
  double over = 0.0;
  for (const Frames& f : runs) over = std::max(over, f.frame.ShareOver(kFrameBudgetMs));
  state.counters["over_budget"] = over;
  const auto worstLp = std::max_element(runs.begin(), runs.end(), [](const Frames& a, const Frames& b) {
    return a.logicPhysics.Worst() < b.logicPhysics.Worst();
  });
  state.counters["worst_lp_frame"] = worstLp->logicPhysics.WorstIndex();
}

void BM_FrameBudget(benchmark::State& state) {
  const bool blast = state.range(0) != 0, drawn = state.range(1) != 0;
  const Target& target = HeaviestMoment();
  if (target.world == 0) {
    state.SkipWithError("no layout with anything to hit");
    return;
  }
  const char* shotPath = std::getenv("TB_FRAME_BUDGET_SHOT");
  const char* shotFrameText = std::getenv("TB_FRAME_BUDGET_SHOT_FRAME");
  const std::size_t shotFrame = shotFrameText != nullptr ? std::strtoul(shotFrameText, nullptr, 10) : kShotFrame;
  const char* holdText = std::getenv("TB_FRAME_BUDGET_HOLD");
  const long holdFrame = holdText != nullptr ? std::strtol(holdText, nullptr, 10) : -1;
  std::vector<Frames> runs;
  Part machine;  // each drawn run's machine reference
  Tally tally;
  std::string label;
  for (auto _ : state) {
    state.PauseTiming();
    Session session(drawn);
    std::string error;
    if (!session.Open(target, error) || (blast && !session.AimAndFire(target.point, error))) {
      state.SkipWithError(error.c_str());
      break;
    }
    tally = Tally();
    DestructionEvents::SetListener([&tally](DestructionEventKind kind, std::string_view) {
      if (kind == DestructionEventKind::BuildingCollapsed) ++tally.buildings;
      if (kind == DestructionEventKind::SoldierKilled) ++tally.soldiers;
      if (kind == DestructionEventKind::BarrelLit) ++tally.barrels;
      if (kind == DestructionEventKind::TankDestroyed) ++tally.tanks;
    });
    session.MeasureMachine(kMachineDraws);
    Frames frames;
    if (blast && !session.FlyToBurst(frames, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.ResumeTiming();
    while (static_cast<int>(frames.frame.ms.size()) < kFrames) {
      session.StepAfterBurst(frames);
      if (drawn && shotPath != nullptr && frames.frame.ms.size() == shotFrame + 1) session.SaveShot(shotPath);
      if (blast && holdFrame >= 0 && frames.frame.ms.size() == static_cast<std::size_t>(holdFrame) + 1) {
        session.HoldDrawing(kHoldDraws, static_cast<std::size_t>(holdFrame));
        break;
      }
    }
    state.PauseTiming();
    session.MeasureMachine(kMachineDraws);
    if (drawn) machine.Add(session.MachineMs());
    DestructionEvents::SetListener(nullptr);
    if (std::getenv("TB_FRAME_BUDGET_DUMP") != nullptr && blast)
      for (std::size_t i = 0; i < frames.frame.ms.size(); ++i)
        std::printf("frame %zu: logic %.2f physics %.2f drawing %.2f redrawn %.2f\n", i, frames.logic.ms[i],
                    frames.physics.ms[i], frames.drawing.ms[i], frames.redrawn.ms[i]);
    runs.push_back(std::move(frames));
    if (blast) {
      char text[256];
      std::snprintf(text, sizeof text,
                    "World%d/Stage%d burst at (%.1f, %.1f, %.1f): %d buildings, %d soldiers, %d barrels, %d tanks",
                    target.world, target.stage, session.burstAt().x, session.burstAt().y, session.burstAt().z,
                    tally.buildings, tally.soldiers, tally.barrels, tally.tanks);
      label = text;
    } else {
      label = "World" + std::to_string(target.world) + "/Stage" + std::to_string(target.stage) + " standing";
    }
    state.ResumeTiming();
  }
  state.SetLabel(label);
  Report(state, runs);
  if (!machine.ms.empty()) state.counters["machine_ms"] = machine.Median();
}

BENCHMARK(BM_FrameBudget)
    ->ArgNames({"blast", "drawn"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game

BENCHMARK_MAIN();
