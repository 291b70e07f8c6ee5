// The Bullet world without scene objects: what the components build on.
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

constexpr float kStep = 0.02f;

ColliderDef Box(Vector3 size, int layer = 0, std::uint64_t order = 0, bool trigger = false) {
  ColliderDef def;
  def.shape.kind = ShapeKind::Box;
  def.shape.size = size;
  def.layer = layer;
  def.order = order;
  def.isTrigger = trigger;
  return def;
}

Pose At(Vector3 position) { return Pose{position, Quaternion(1, 0, 0, 0)}; }

int CountEvents(const PhysicsWorld& world, ContactPhase phase, bool trigger) {
  int n = 0;
  for (const ContactEvent& e : world.Events()) n += e.phase == phase && e.pair.trigger == trigger;
  return n;
}

TEST(PhysicsWorld, StaticTriggerMovedByPoseSeesStaticColliderEnterStayExit) {
  PhysicsWorld world;
  world.AddCollider(Box(Vector3(4.0f)), At(Vector3(0.0f)));
  const ColliderId trigger = world.AddCollider(Box(Vector3(1.0f), 0, 1, true), At(Vector3(10, 0, 0)));
  world.Step(kStep);
  EXPECT_TRUE(world.Events().empty());
  world.SetColliderPose(trigger, At(Vector3(1.5f, 0, 0)));
  world.Step(kStep);
  EXPECT_EQ(CountEvents(world, ContactPhase::Enter, true), 1);
  world.Step(kStep);
  EXPECT_EQ(CountEvents(world, ContactPhase::Stay, true), 1);
  world.SetColliderPose(trigger, At(Vector3(10, 0, 0)));
  world.Step(kStep);
  EXPECT_EQ(CountEvents(world, ContactPhase::Exit, true), 1);
}

TEST(PhysicsWorld, OffsetHullTurnsAboutItsOwnMiddle) {
  // A piece whose vertices sit 5 units from its object's origin, as fracture pieces do.
  PhysicsWorld world;
  world.AddCollider(Box(Vector3(40, 1, 40)), At(Vector3(0, -0.5f, 0)));
  BodyDef body;
  body.pose = At(Vector3(0, 1, 0));
  const BodyId id = world.AddBody(body);
  ColliderDef hull;
  hull.shape.kind = ShapeKind::ConvexHull;
  for (float x : {4.5f, 5.5f})
    for (float y : {0.0f, 1.0f})
      for (float z : {-0.5f, 0.5f}) hull.shape.points.push_back({x, y, z});
  hull.shape.center = Vector3(5.0f, 0.5f, 0.0f);
  world.AddCollider(hull, Pose{}, id);
  EXPECT_NEAR(world.WorldCenterOfMass(id).x, 5.0f, 1e-4f);
  for (int i = 0; i < 100; ++i) world.Step(kStep);
  EXPECT_NEAR(world.WorldCenterOfMass(id).y, 0.5f, 0.06f) << "lands flat on its face";
  EXPECT_NEAR(world.BodyPose(id).position.x, 0.0f, 0.05f) << "and does not tip over";
}

TEST(PhysicsWorld, KinematicBodyPushesADynamicOne) {
  PhysicsWorld world;
  world.SetGravity(Vector3(0.0f));
  BodyDef pusher;
  pusher.isKinematic = true;
  const BodyId wall = world.AddBody(pusher);
  world.AddCollider(Box(Vector3(1.0f)), Pose{}, wall);
  BodyDef ball;
  ball.pose = At(Vector3(1.5f, 0, 0));
  const BodyId pushed = world.AddBody(ball);
  world.AddCollider(Box(Vector3(1.0f)), Pose{}, pushed);
  for (int i = 1; i <= 25; ++i) {
    world.MoveKinematic(wall, At(Vector3(0.04f * i, 0, 0)));
    world.Step(kStep);
  }
  EXPECT_NEAR(world.BodyPose(wall).position.x, 1.0f, 1e-5f);
  EXPECT_GT(world.BodyPose(pushed).position.x, 1.9f) << "moved out of the way, not overlapped";
}

TEST(PhysicsWorld, RemovedColliderLeavesQueriesAndEventsAndWakesWhatRestedOnIt) {
  PhysicsWorld world;
  const ColliderId floor = world.AddCollider(Box(Vector3(10, 1, 10)), At(Vector3(0, -0.5f, 0)));
  BodyDef def;
  def.pose = At(Vector3(0, 0.5f, 0));
  const BodyId box = world.AddBody(def);
  world.AddCollider(Box(Vector3(1.0f)), Pose{}, box);
  for (int i = 0; i < 200; ++i) world.Step(kStep);
  ASSERT_TRUE(world.IsSleeping(box));
  world.RemoveCollider(floor);
  WorldHit hit;
  EXPECT_FALSE(world.Raycast(Vector3(5, -0.5f, -20), Vector3(0, 0, 1), INFINITY, ~0u, QueryTriggers::Include, hit));
  world.Step(kStep);
  EXPECT_FALSE(world.IsSleeping(box));
  EXPECT_TRUE(world.Events().empty()) << "no exit for a collider that is gone";
  for (int i = 0; i < 20; ++i) world.Step(kStep);
  EXPECT_LT(world.BodyPose(box).position.y, 0.0f) << "falls once its floor is gone";
}

// A limb on a world joint that has come to rest and fallen asleep must fall once the joint goes,
// and a joint added to a sleeping body must take hold at once.
TEST(PhysicsWorld, AddingOrRemovingAJointWakesItsBody) {
  PhysicsWorld world;
  BodyDef def;
  def.pose = At(Vector3(1, 5, 0));
  const BodyId arm = world.AddBody(def);
  world.AddCollider(Box(Vector3(1, 0.2f, 0.2f)), Pose{}, arm);
  JointDef joint;
  joint.body = arm;
  joint.anchor.position = Vector3(-0.5f, 0, 0);
  JointId id = world.AddJoint(joint);
  for (int i = 0; i < 400 && !world.IsSleeping(arm); ++i) world.Step(kStep);
  ASSERT_TRUE(world.IsSleeping(arm)) << "the hanging limb settles";
  const float restY = world.BodyPose(arm).position.y;

  world.RemoveJoint(id);
  for (int i = 0; i < 10; ++i) world.Step(kStep);
  EXPECT_LT(world.BodyPose(arm).position.y, restY - 0.1f) << "released, it falls";

  // Caught again in mid-air by a new world joint, while asleep.
  world.SetGravity(Vector3(0.0f));
  for (int i = 0; i < 400 && !world.IsSleeping(arm); ++i) world.Step(kStep);
  world.SetVelocity(arm, Vector3(0.0f));
  for (int i = 0; i < 400 && !world.IsSleeping(arm); ++i) world.Step(kStep);
  ASSERT_TRUE(world.IsSleeping(arm));
  id = world.AddJoint(joint);
  ASSERT_NE(id, kNoId);
  EXPECT_FALSE(world.IsSleeping(arm));
}

TEST(PhysicsWorld, DegenerateShapesBuildWithoutFailing) {
  PhysicsWorld world;
  ColliderDef empty;
  empty.shape.kind = ShapeKind::ConvexHull;  // no points at all
  ColliderDef flat = Box(Vector3(1, 0, 1));
  ColliderDef nan = Box(Vector3(NAN, 1, 1));
  for (const ColliderDef& def : {empty, flat, nan}) {
    const ColliderId id = world.AddCollider(def, At(Vector3(0.0f)));
    EXPECT_TRUE(world.IsCollider(id));
    EXPECT_TRUE(std::isfinite(world.ColliderBounds(id).extents.x));
  }
  world.Step(kStep);
}

}  // namespace
}  // namespace platform
