// Rolling resistance: round pieces on the ground roll to a stop; nothing else changes.
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace platform {
namespace {

constexpr float kStep = 0.02f;

Pose At(Vector3 position) { return Pose{position, Quaternion(1, 0, 0, 0)}; }

ColliderDef Floor() {
  ColliderDef def;
  def.shape.size = Vector3(200, 1, 200);
  return def;
}

ColliderDef Round(ShapeKind kind, float radius, float rollingResistance) {
  ColliderDef def;
  def.shape.kind = kind;
  def.shape.radius = radius;
  def.shape.height = 1.0f;
  def.shape.direction = 2;  // a capsule lies along z and rolls along x
  def.rollingResistance = rollingResistance;
  return def;
}

// Rolled along the floor at 2 m/s, a round piece comes to rest within a couple of seconds and
// falls asleep; with no resistance it rolls on. A heavy piece stops as soon as a light one.
TEST(RollingResistance, RoundPieceRolledAlongTheFloorComesToRest) {
  struct Case {
    const char* what;
    ShapeKind kind;
    float radius;
    float mass;
    float resistance;
    bool stops;
  };
  const Case cases[] = {
      {"a building piece: a 10 t capsule", ShapeKind::Capsule, 0.17f, 10000.0f, 0.2f, true},
      {"a 40 kg capsule", ShapeKind::Capsule, 0.17f, 40.0f, 0.2f, true},
      {"a ball", ShapeKind::Sphere, 0.3f, 5.0f, 0.2f, true},
      {"a capsule with no rolling resistance", ShapeKind::Capsule, 0.17f, 40.0f, 0.0f, false},
  };
  for (const Case& c : cases) {
    PhysicsWorld world;
    ColliderDef floor = Floor();
    floor.rollingResistance = c.resistance;  // pairs use the average of both sides
    world.AddCollider(floor, At(Vector3(0, -0.5f, 0)));
    BodyDef def;
    def.mass = c.mass;
    def.angularDrag = 0.0f;
    def.pose = At(Vector3(0, c.radius, 0));
    const BodyId piece = world.AddBody(def);
    world.AddCollider(Round(c.kind, c.radius, c.resistance), Pose{}, piece);
    world.SetVelocity(piece, Vector3(2, 0, 0));
    world.SetAngularVelocity(piece, Vector3(0, 0, -2.0f / c.radius));  // rolling, not sliding
    float speedAt2s = 0.0f;
    for (int i = 0; i < 175; ++i) {  // 3.5 s
      world.Step(kStep);
      if (i == 99) speedAt2s = glm::length(world.Velocity(piece));
    }
    if (c.stops) {
      EXPECT_LT(speedAt2s, 0.02f) << c.what << ": at rest 2 s after the push";
      EXPECT_TRUE(world.IsSleeping(piece)) << c.what;
      EXPECT_GT(world.BodyPose(piece).position.x, 0.8f) << c.what << ": rolled, not stopped dead";
      EXPECT_LT(world.BodyPose(piece).position.x, 3.0f) << c.what;
    } else {
      EXPECT_GT(glm::length(world.Velocity(piece)), 1.9f) << c.what;
    }
    EXPECT_NEAR(world.BodyPose(piece).position.y, c.radius, 0.01f) << c.what << ": on the floor";
  }
}

// In flight nothing resists a spin, and the fall is as fast as without the rule.
TEST(RollingResistance, PieceInFlightKeepsItsSpin) {
  PhysicsWorld world;
  world.AddCollider(Floor(), At(Vector3(0, -0.5f, 0)));
  BodyDef def;
  def.mass = 10000.0f;
  def.angularDrag = 0.0f;
  def.pose = At(Vector3(0, 20, 0));
  const BodyId piece = world.AddBody(def);
  world.AddCollider(Round(ShapeKind::Capsule, 0.17f, 0.2f), Pose{}, piece);
  const Vector3 spin(0, 0, 7.0f);  // about the capsule's axis: the spin keeps its direction
  world.SetAngularVelocity(piece, spin);
  world.SetVelocity(piece, Vector3(3, 0, 0));
  for (int i = 0; i < 50; ++i) world.Step(kStep);  // 1 s: it falls 5 m of its 20
  EXPECT_NEAR(glm::length(world.AngularVelocity(piece) - spin), 0.0f, 1e-4f);
  EXPECT_NEAR(world.Velocity(piece).y, -9.81f, 0.01f);
  EXPECT_NEAR(world.Velocity(piece).x, 3.0f, 1e-4f);
}

// Boxes and hulls have no round side: thrown spinning onto the floor, sliding, tumbling and
// coming to rest, they move exactly as with no rolling resistance at all.
TEST(RollingResistance, FlatShapesMoveExactlyAsWithout) {
  ColliderDef hull;
  hull.shape.kind = ShapeKind::ConvexHull;
  for (float x : {-0.4f, 0.4f})
    for (float y : {-0.2f, 0.25f})
      for (float z : {-0.3f, 0.3f}) hull.shape.points.push_back(Vector3(x, y, z) * (1.0f + 0.3f * x * z));
  ColliderDef box;
  box.shape.size = Vector3(0.8f, 0.4f, 0.6f);
  for (const ColliderDef& shape : {box, hull}) {
    std::vector<Pose> poses[2];
    for (int run = 0; run < 2; ++run) {
      PhysicsWorld world;
      ColliderDef floor = Floor();
      floor.rollingResistance = run == 0 ? 0.0f : 0.5f;
      world.AddCollider(floor, At(Vector3(0, -0.5f, 0)));
      BodyDef def;
      def.pose = Pose{Vector3(0, 1.0f, 0), Euler(Vector3(20, 10, 35))};
      const BodyId piece = world.AddBody(def);
      ColliderDef own = shape;
      own.rollingResistance = floor.rollingResistance;
      world.AddCollider(own, Pose{}, piece);
      world.SetVelocity(piece, Vector3(3, 0, 1));
      world.SetAngularVelocity(piece, Vector3(4, 0, -6));
      for (int i = 0; i < 150; ++i) {
        world.Step(kStep);
        poses[run].push_back(world.BodyPose(piece));
      }
    }
    for (std::size_t i = 0; i < poses[0].size(); ++i) {
      ASSERT_EQ(poses[0][i].position, poses[1][i].position) << "step " << i;
      ASSERT_EQ(poses[0][i].rotation, poses[1][i].rotation) << "step " << i;
    }
  }
}

// The game's building pieces (10 t, capsules slimmed to a third of the piece's width) fall from
// a block four high into a heap; within a few seconds of landing every piece of it sleeps. With
// no rolling resistance a quarter of them are still rocking and rolling on each other at 10 s.
TEST(RollingResistance, HeapOfBuildingPiecesFallsAsleep) {
  PhysicsWorld world;
  world.AddCollider(Floor(), At(Vector3(0, -0.5f, 0)));
  std::mt19937 random(7);
  std::uniform_real_distribution<float> tilt(-17.0f, 17.0f), length(0.8f, 1.2f), width(0.8f, 1.0f);
  std::vector<BodyId> heap;
  for (int i = 0; i < 100; ++i) {  // 5 x 5 x 4 pieces, 1.1 apart
    const int x = i % 5, z = (i / 5) % 5, y = i / 25;
    BodyDef def;
    def.mass = 10000.0f;
    def.pose = Pose{Vector3(float(x) * 1.1f, 0.6f + float(y) * 1.1f, float(z) * 1.1f),
                    Euler(Vector3(tilt(random), tilt(random), tilt(random)))};
    heap.push_back(world.AddBody(def));
    ColliderDef piece;
    piece.shape.kind = ShapeKind::Capsule;
    piece.shape.direction = int(random() % 3);
    piece.shape.height = length(random);
    piece.shape.radius = width(random) * 0.5f / 3.0f;
    world.AddCollider(piece, Pose{}, heap.back());
  }
  for (int i = 0; i < 350; ++i) world.Step(kStep);  // 7 s: all landed within 3 s
  const int sleeping = int(std::count_if(heap.begin(), heap.end(), [&](BodyId id) { return world.IsSleeping(id); }));
  EXPECT_GE(sleeping, int(heap.size()) - 2);
}

}  // namespace
}  // namespace platform
