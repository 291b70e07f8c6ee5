// A collapsing town block: a pile of 500 pieces and 20 ragdolls of 11 jointed bodies fall onto a
// floor. The pieces come in two kinds: fracture fragments (40 kg hulls of their cells), and the
// game's pre-cut building pieces (10 t, a capsule fitted to the piece and slimmed to a third of
// the fitted radius, kinematic until the building collapses).
//
// BM_CollapseStep reports the median and the worst time of one 0.02 s step over the first 300
// steps (single-threaded) and the process's peak resident memory; also how many convex contact
// tests ran exactly or were carried over at rest, and how many bodies sleep at the end.
// BM_CollapseSettled runs on to 10 s and reports how many pieces sleep then, and the median
// step over the 50 steps that follow, once the heap lies still.
//
//   taskset -c 2 build/bin/bench_platform_physics --benchmark_repetitions=3
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

constexpr float kStep = 0.02f;
constexpr int kSteps = 300;
constexpr int kPieces = 500;
constexpr int kRagdolls = 20;
constexpr int kSettleSteps = 500;   // 10 s
constexpr int kSettledSteps = 50;   // timed once the heap lies still

enum class PieceKind : int { FractureHull = 0, BuildingCapsule = 1 };

Pose At(const Vector3& position, const Quaternion& rotation = Quaternion(1, 0, 0, 0)) {
  return Pose{position, rotation};
}

// A fracture fragment about 1 unit across: a cell cut from a 1 x 0.8 x 1 block by a few random
// planes, as a Voronoi split makes them, in object space around `offset` (fracture pieces keep
// the source object's space, so their middle is off the origin). Each corner is repeated once
// per face that meets there, as in a render mesh with split normals.
ColliderDef Piece(std::mt19937& random, const Vector3& offset, std::uint64_t order) {
  std::normal_distribution<float> normal;
  std::uniform_real_distribution<float> depth(0.25f, 0.45f);
  std::vector<Vector4> planes = {{1, 0, 0, 0.5f}, {-1, 0, 0, 0.5f}, {0, 1, 0, 0.4f},
                                 {0, -1, 0, 0.4f}, {0, 0, 1, 0.5f}, {0, 0, -1, 0.5f}};
  for (int cut = 0; cut < 4; ++cut) {
    const Vector3 n = glm::normalize(Vector3(normal(random), normal(random), normal(random)));
    planes.emplace_back(n, depth(random));
  }
  const auto side = [](const Vector4& plane, const Vector3& p) { return glm::dot(Vector3(plane), p) - plane.w; };
  ColliderDef def;
  def.shape.kind = ShapeKind::ConvexHull;
  std::vector<Vector3> corners;
  for (std::size_t i = 0; i < planes.size(); ++i) {
    for (std::size_t j = i + 1; j < planes.size(); ++j) {
      for (std::size_t k = j + 1; k < planes.size(); ++k) {
        const glm::mat3 rows = glm::transpose(glm::mat3(Vector3(planes[i]), Vector3(planes[j]), Vector3(planes[k])));
        if (std::abs(glm::determinant(rows)) < 1e-4f) continue;
        const Vector3 p = glm::inverse(rows) * Vector3(planes[i].w, planes[j].w, planes[k].w);
        const bool inside = std::all_of(planes.begin(), planes.end(), [&](const Vector4& q) { return side(q, p) < 1e-4f; });
        const bool known = std::any_of(corners.begin(), corners.end(), [&](const Vector3& c) { return glm::distance(c, p) < 1e-3f; });
        if (inside && !known) corners.push_back(p);
      }
    }
  }
  for (const Vector3& corner : corners) {
    for (const Vector4& plane : planes) {
      if (std::abs(side(plane, corner)) < 1e-3f) def.shape.points.push_back(offset + corner);
    }
  }
  Bounds bounds(def.shape.points.front(), Vector3(0.0f));
  for (const Vector3& p : def.shape.points) bounds.Encapsulate(p);
  def.shape.center = bounds.center;
  def.order = order;
  return def;
}

// The game's building piece: a capsule fitted to the piece's box (along its longest side, as
// wide as its widest cross side), then slimmed to a third of that radius.
ColliderDef BuildingPiece(const ColliderDef& hull) {
  Bounds box(hull.shape.points.front(), Vector3(0.0f));
  for (const Vector3& p : hull.shape.points) box.Encapsulate(p);
  const Vector3 size = box.size();
  int axis = 1;
  if (size.x > size.y && size.x >= size.z) axis = 0;
  if (size.z > size.y && size.z > size.x) axis = 2;
  float width = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (i != axis) width = std::max(width, size[i]);
  }
  ColliderDef def;
  def.shape.kind = ShapeKind::Capsule;
  def.shape.center = box.center;
  def.shape.direction = axis;
  def.shape.height = size[axis];
  def.shape.radius = width * 0.5f / 3.0f;
  def.order = hull.order;
  return def;
}

ColliderDef Capsule(float radius, float height, std::uint64_t order, int direction = 1) {
  ColliderDef def;
  def.shape.kind = ShapeKind::Capsule;
  def.shape.direction = direction;
  def.shape.radius = radius;
  def.shape.height = height;
  def.order = order;
  return def;
}

ColliderDef Box(const Vector3& size, std::uint64_t order) {
  ColliderDef def;
  def.shape.size = size;
  def.order = order;
  return def;
}

struct Bone {
  Vector3 position;  // relative to the hips
  int parent;
  ColliderDef shape;
  float mass;
};

// Hips, legs, spine, arms, head: the eleven bones of a soldier, standing.
std::vector<Bone> Skeleton(std::uint64_t order) {
  ColliderDef head;
  head.shape.kind = ShapeKind::Sphere;
  head.shape.radius = 0.13f;
  head.order = order;
  return {
      {{0, 0, 0}, -1, Box({0.35f, 0.2f, 0.2f}, order), 12.0f},
      {{-0.1f, -0.25f, 0}, 0, Capsule(0.08f, 0.45f, order), 8.0f},
      {{-0.1f, -0.7f, 0}, 1, Capsule(0.06f, 0.45f, order), 4.0f},
      {{0.1f, -0.25f, 0}, 0, Capsule(0.08f, 0.45f, order), 8.0f},
      {{0.1f, -0.7f, 0}, 3, Capsule(0.06f, 0.45f, order), 4.0f},
      {{0, 0.3f, 0}, 0, Box({0.35f, 0.35f, 0.2f}, order), 15.0f},
      {{-0.35f, 0.4f, 0}, 5, Capsule(0.05f, 0.3f, order, 0), 2.0f},
      {{-0.65f, 0.4f, 0}, 6, Capsule(0.045f, 0.3f, order, 0), 1.5f},
      {{0, 0.65f, 0}, 5, head, 4.0f},
      {{0.35f, 0.4f, 0}, 5, Capsule(0.05f, 0.3f, order, 0), 2.0f},
      {{0.65f, 0.4f, 0}, 9, Capsule(0.045f, 0.3f, order, 0), 1.5f},
  };
}

void BuildScene(PhysicsWorld& world, PieceKind kind) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> angle(-0.3f, 0.3f);
  std::uint64_t order = 0;
  world.AddCollider(Box({400.0f, 1.0f, 400.0f}, order++), At({0, -0.5f, 0}));

  // A building's worth of pieces: a block 10 wide, 10 deep and 5 high, cells 1.1 apart.
  for (int i = 0; i < kPieces; ++i) {
    const int x = i % 10, z = (i / 10) % 10, y = i / 100;
    const Vector3 where(x * 1.1f - 5.0f, 0.6f + y * 1.1f, z * 1.1f - 5.0f);
    BodyDef body;
    body.mass = kind == PieceKind::BuildingCapsule ? 10000.0f : 40.0f;
    body.isKinematic = kind == PieceKind::BuildingCapsule;  // standing, until the collapse
    // Tilted a little about the piece's own middle, so that no piece starts inside another.
    const Quaternion tilt = Euler(Vector3(angle(random), angle(random), angle(random)) * 10.0f);
    body.pose = At(where - tilt * where, tilt);
    const BodyId id = world.AddBody(body);
    const ColliderDef hull = Piece(random, where, order++);
    world.AddCollider(kind == PieceKind::BuildingCapsule ? BuildingPiece(hull) : hull, Pose{}, id);
  }
  if (kind == PieceKind::BuildingCapsule) {
    for (BodyId id = 0; id < BodyId(kPieces); ++id) world.SetKinematic(id, false);  // the collapse
  }

  // Soldiers in a ring around the building, knocked over by the blast's push.
  for (int r = 0; r < kRagdolls; ++r) {
    const float a = 6.2831853f * r / kRagdolls;
    const Vector3 hips(std::cos(a) * 9.0f, 1.2f, std::sin(a) * 9.0f);
    std::vector<BodyId> ids;
    const std::vector<Bone> bones = Skeleton(order++);
    for (const Bone& bone : bones) {
      BodyDef body;
      body.mass = bone.mass;
      body.pose = At(hips + bone.position);
      const BodyId id = world.AddBody(body);
      world.AddCollider(bone.shape, Pose{}, id);
      if (bone.parent >= 0) {
        JointDef joint;
        joint.body = id;
        joint.connected = ids[bone.parent];
        // Halfway to the parent bone: where the two limbs meet.
        joint.anchor.position = (bones[bone.parent].position - bone.position) * 0.5f;
        world.AddJoint(joint);
      }
      ids.push_back(id);
    }
    world.AddForce(ids[5], Vector3(std::cos(a), 0.5f, std::sin(a)) * 6.0f, ForceMode::VelocityChange);
  }
}

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_CollapseStep(benchmark::State& state) {
  std::vector<double> stepMs;
  stepMs.reserve(kSteps);
  double median = 0.0, worst = 0.0;
  long exact = 0, reused = 0;
  int sleeping = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<PhysicsWorld>();
    BuildScene(*world, PieceKind(state.range(0)));
    stepMs.clear();
    state.ResumeTiming();
    exact = reused = 0;
    for (int i = 0; i < kSteps; ++i) {
      const auto start = std::chrono::steady_clock::now();
      world->Step(kStep);
      stepMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      exact += world->LastContactTests().exact;
      reused += world->LastContactTests().reused;
    }
    state.PauseTiming();
    std::vector<double> sorted = stepMs;
    std::sort(sorted.begin(), sorted.end());
    median = sorted[sorted.size() / 2];
    worst = sorted.back();
    sleeping = 0;
    for (BodyId id = 0; id < BodyId(kPieces + kRagdolls * 11); ++id) sleeping += world->IsBody(id) && world->IsSleeping(id);
    world.reset();
    state.ResumeTiming();
  }
  state.counters["median_step_ms"] = median;
  state.counters["worst_step_ms"] = worst;
  state.counters["peak_rss_MiB"] = double(PeakResidentKiB()) / 1024.0;
  state.counters["exact_tests_per_step"] = double(exact) / kSteps;
  state.counters["reused_tests_per_step"] = double(reused) / kSteps;
  state.counters["sleeping_at_end"] = sleeping;
}
BENCHMARK(BM_CollapseStep)->ArgName("capsules")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

int SleepingPieces(const PhysicsWorld& world) {
  int sleeping = 0;
  for (BodyId id = 0; id < BodyId(kPieces); ++id) sleeping += world.IsBody(id) && world.IsSleeping(id);
  return sleeping;
}

void BM_CollapseSettled(benchmark::State& state) {
  std::vector<double> stepMs;
  stepMs.reserve(kSettledSteps);
  double median = 0.0, settleMs = 0.0;
  int sleeping = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<PhysicsWorld>();
    BuildScene(*world, PieceKind(state.range(0)));
    stepMs.clear();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSettleSteps; ++i) world->Step(kStep);
    settleMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    sleeping = SleepingPieces(*world);
    for (int i = 0; i < kSettledSteps; ++i) {
      const auto stepStart = std::chrono::steady_clock::now();
      world->Step(kStep);
      stepMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart).count());
    }
    state.PauseTiming();
    std::sort(stepMs.begin(), stepMs.end());
    median = stepMs[stepMs.size() / 2];
    world.reset();
    state.ResumeTiming();
  }
  state.counters["pieces_sleeping_at_10s"] = sleeping;
  state.counters["median_step_after_10s_ms"] = median;
  state.counters["mean_step_first_10s_ms"] = settleMs / kSettleSteps;
}
BENCHMARK(BM_CollapseSettled)->ArgName("capsules")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace platform

BENCHMARK_MAIN();
