// The Bullet world without scene objects: what the components build on.
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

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

ColliderDef Hull(const std::vector<Vector3>& points) {
  ColliderDef def;
  def.shape.kind = ShapeKind::ConvexHull;
  def.shape.points = points;
  return def;
}

// The corners of an axis-aligned box, each three times (once per face, as a render mesh has them).
std::vector<Vector3> BoxCorners(Vector3 half) {
  std::vector<Vector3> points;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 p((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y, (corner & 4) ? half.z : -half.z);
    points.insert(points.end(), {p, p, p});
  }
  return points;
}

// Settled contacts are carried over instead of tested again, and that must not let a resting
// body sink nor a slowly approaching one slip into what it meets.
TEST(PhysicsWorld, PairsAtRestReuseTheirContactsWithoutSinkingOrSlippingThrough) {
  PhysicsWorld world;
  ColliderDef ice = Box(Vector3(20, 1, 20));
  ice.friction = 0.0f;
  world.AddCollider(ice, At(Vector3(0, -0.5f, 0)));
  world.AddCollider(Box(Vector3(1, 2, 4)), At(Vector3(3, 1, 0)));  // a wall, its face at x = 2.5
  BodyDef def;
  def.pose = At(Vector3(0, 0.5f, 0));
  const BodyId crate = world.AddBody(def);
  ColliderDef crateShape = Hull(BoxCorners(Vector3(0.5f)));
  crateShape.friction = 0.0f;
  world.AddCollider(crateShape, Pose{}, crate);
  for (int i = 0; i < 5; ++i) world.Step(kStep);
  long reused = 0;
  for (int i = 0; i < 40; ++i) {  // before it falls asleep
    world.Step(kStep);
    reused += world.LastContactTests().reused;
  }
  EXPECT_GT(reused, 20) << "the resting pair is mostly carried over";
  EXPECT_NEAR(world.BodyPose(crate).position.y, 0.5f, 0.005f) << "resting on the floor, neither sunk nor floating";

  // Pushed towards the wall at 2 mm per step, less than the drift that forces an exact test.
  world.SetBodyPose(crate, At(Vector3(1.8f, 0.5f, 0)));
  float reach = 0.0f;
  for (int i = 0; i < 150; ++i) {
    world.SetVelocity(crate, Vector3(0.1f, world.Velocity(crate).y, 0));
    world.Step(kStep);
    const Pose pose = world.BodyPose(crate);
    for (const Vector3& corner : BoxCorners(Vector3(0.5f))) {
      reach = std::max(reach, (pose.position + pose.rotation * corner).x);
    }
  }
  EXPECT_GT(reach, 2.49f) << "it reached the wall";
  EXPECT_LT(reach, 2.51f) << "and stopped at its face";
  EXPECT_NEAR(world.BodyPose(crate).position.y, 0.5f, 0.01f) << "still on the floor";
}

// A resting pair that was pulled apart, and so lost its points, is tested afresh when it comes
// back to where it rested, instead of carrying over the points it no longer has; also for
// bodies whose shape is a compound (a collider off the body's middle and turned, or several).
TEST(PhysicsWorld, PairBackWhereItRestedTouchesAgainAtOnce) {
  struct Case {
    const char* what;
    std::vector<std::pair<ColliderDef, Pose>> colliders;
  };
  const Quaternion quarter = glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0));
  const Case cases[] = {
      {"one hull", {{Hull(BoxCorners(Vector3(0.5f))), Pose{}}}},
      {"a hull off the middle, turned", {{Hull(BoxCorners(Vector3(0.5f, 0.5f, 0.3f))), Pose{Vector3(0.7f, 0, 0), quarter}}}},
      {"two boxes", {{Box(Vector3(1.0f)), At(Vector3(-0.6f, 0, 0))}, {Box(Vector3(1.0f)), At(Vector3(0.6f, 0, 0))}}},
  };
  for (const Case& c : cases) {
    PhysicsWorld world;
    world.AddCollider(Box(Vector3(20, 1, 20)), At(Vector3(0, -0.5f, 0)));
    BodyDef def;
    def.pose = At(Vector3(0, 0.5f, 0));
    const BodyId crate = world.AddBody(def);
    for (const auto& [shape, pose] : c.colliders) world.AddCollider(shape, pose, crate);
    for (int i = 0; i < 30; ++i) world.Step(kStep);
    const Pose rest = world.BodyPose(crate);
    ASSERT_NEAR(rest.position.y, 0.5f, 0.005f) << c.what;

    // Lifted clear of the floor, but not so far that the broadphase lets go of the pair.
    world.SetBodyPose(crate, Pose{rest.position + Vector3(0, 0.06f, 0), rest.rotation});
    world.SetVelocity(crate, Vector3(0.0f));
    world.Step(kStep);
    EXPECT_EQ(CountEvents(world, ContactPhase::Exit, false), int(c.colliders.size())) << c.what;
    world.SetBodyPose(crate, rest);
    world.SetVelocity(crate, Vector3(0.0f));
    world.Step(kStep);
    EXPECT_EQ(CountEvents(world, ContactPhase::Enter, false), int(c.colliders.size())) << c.what;
    float lowest = rest.position.y;
    for (int i = 0; i < 5; ++i) {
      world.Step(kStep);
      lowest = std::min(lowest, world.BodyPose(crate).position.y);
    }
    EXPECT_GT(lowest, rest.position.y - 0.002f) << c.what << ": it did not sink into the floor";
  }
}

// Three boxes stacked on the floor, all asleep: whatever takes the bottom one out of the
// broadphase, or puts it back changed, wakes the two above it.
TEST(PhysicsWorld, TakingABodyOutOrBackWakesWhatRestsOnIt) {
  constexpr int kIgnoresAll = 7;
  struct Case {
    const char* what;
    void (*change)(PhysicsWorld&, BodyId bottom, ColliderId shape);
    bool middleFalls;
  };
  const Case cases[] = {
      {"bottom body removed", [](PhysicsWorld& w, BodyId b, ColliderId) { w.RemoveBody(b); }, true},
      {"its collider removed", [](PhysicsWorld& w, BodyId, ColliderId c) { w.RemoveCollider(c); }, true},
      {"moved to a layer that ignores the others",
       [](PhysicsWorld& w, BodyId b, ColliderId) { w.SetBodyLayer(b, kIgnoresAll); }, true},
      {"its shape rebuilt smaller",
       [](PhysicsWorld& w, BodyId b, ColliderId c) {
         w.RemoveCollider(c);
         w.AddCollider(Box(Vector3(1.0f, 0.5f, 1.0f)), At(Vector3(0, -0.25f, 0)), b);
       },
       true},
      {"made kinematic", [](PhysicsWorld& w, BodyId b, ColliderId) { w.SetKinematic(b, true); }, false},
  };
  for (const Case& c : cases) {
    PhysicsWorld world;
    CollisionMatrix matrix;
    matrix.Ignore(kIgnoresAll, 0, true);
    matrix.Ignore(kIgnoresAll, kIgnoresAll, true);
    world.SetCollisionMatrix(matrix);
    world.AddCollider(Box(Vector3(10, 1, 10)), At(Vector3(0, -0.5f, 0)));
    BodyId boxes[3];
    ColliderId shapes[3];
    for (int i = 0; i < 3; ++i) {
      BodyDef def;
      def.pose = At(Vector3(0, 0.5f + float(i), 0));
      boxes[i] = world.AddBody(def);
      shapes[i] = world.AddCollider(Box(Vector3(1.0f)), Pose{}, boxes[i]);
    }
    for (int i = 0; i < 300 && !world.IsSleeping(boxes[1]); ++i) world.Step(kStep);
    ASSERT_TRUE(world.IsSleeping(boxes[1]) && world.IsSleeping(boxes[2])) << c.what << ": the stack settles";
    const float restY = world.BodyPose(boxes[1]).position.y;

    c.change(world, boxes[0], shapes[0]);
    world.Step(kStep);
    EXPECT_FALSE(world.IsSleeping(boxes[1])) << c.what;
    EXPECT_FALSE(world.IsSleeping(boxes[2])) << c.what;
    if (!c.middleFalls) continue;
    for (int i = 0; i < 60; ++i) world.Step(kStep);
    EXPECT_LT(world.BodyPose(boxes[1]).position.y, restY - 0.2f) << c.what << ": the middle box fell";
  }
}

// A hull cube thrown flat against a wall comes off it straight: its first contacts lie around
// the middle of the face it hits, not at one corner, which would set it spinning.
TEST(PhysicsWorld, HullHittingAWallHeadOnLeavesWithoutSpin) {
  for (const float speed : {3.0f, 12.0f}) {
    PhysicsWorld world;
    world.SetGravity(Vector3(0.0f));
    world.AddCollider(Box(Vector3(1, 6, 6)), At(Vector3(3, 0, 0)));  // its face at x = 2.5
    BodyDef def;
    def.angularDrag = 0.0f;
    const BodyId cube = world.AddBody(def);
    ColliderDef shape = Hull(BoxCorners(Vector3(0.25f)));
    shape.bounciness = 0.5f;
    world.AddCollider(shape, Pose{}, cube);
    world.SetVelocity(cube, Vector3(speed, 0, 0));
    for (int i = 0; i < 60; ++i) world.Step(kStep);
    EXPECT_LT(world.Velocity(cube).x, 0.0f) << speed << " m/s: it bounced off";
    EXPECT_LT(glm::length(world.AngularVelocity(cube)), 0.05f) << speed << " m/s";
    EXPECT_LT(std::abs(world.Velocity(cube).y) + std::abs(world.Velocity(cube).z), 0.05f) << speed << " m/s";
  }
}

// A 10 cm cube (a bomblet) at 10 to 50 m/s against a 20 cm wall: stepped plainly it passes
// through in most tries, since it moves further than the wall is thick between two steps; with
// continuous collision it never does, whatever its shape and where the steps fall.
TEST(PhysicsWorld, ContinuousCollisionStopsSmallFastBodiesAtThinWalls) {
  int passedPlain = 0, tries = 0;
  for (const bool continuous : {false, true}) {
    for (const bool hull : {false, true}) {
      for (int t = 0; t < 10; ++t) {
        PhysicsWorld world;
        world.SetGravity(Vector3(0.0f));
        world.AddCollider(Box(Vector3(0.2f, 4, 4)), At(Vector3(0.0f)));
        BodyDef def;
        def.continuousCollision = continuous;
        def.pose = Pose{Vector3(-3.0f - 0.137f * float(t), 0.1f * float(t % 3), 0),
                        Euler(Vector3(0, 7.0f * float(t), 3.0f * float(t)))};
        const BodyId bomblet = world.AddBody(def);
        world.AddCollider(hull ? Hull(BoxCorners(Vector3(0.05f))) : Box(Vector3(0.1f)), Pose{}, bomblet);
        const float speed = 10.0f + 40.0f * float(t) / 9.0f;
        world.SetVelocity(bomblet, Vector3(speed, 0, 0));
        for (int i = 0; i < 30; ++i) world.Step(kStep);
        const bool passed = world.BodyPose(bomblet).position.x > 0.0f;
        if (continuous) {
          EXPECT_FALSE(passed) << (hull ? "hull" : "box") << " at " << speed << " m/s";
        } else {
          passedPlain += passed;
          ++tries;
        }
      }
    }
  }
  EXPECT_GT(passedPlain, tries / 2) << "the plain step lets most through: the case is a real one";
}

// A body of two colliders meets the floor with the surface of the collider that touches it, not
// with its first collider's: a slab shod with ice slides on, one shod with rubber stops, and a
// bouncy sole bounces, whichever collider was added first.
TEST(PhysicsWorld, EachColliderOfABodyKeepsItsOwnSurface) {
  struct Case {
    const char* what;
    float soleFriction, topFriction, soleBounce, topBounce;
    bool slides, bounces;
  };
  const Case cases[] = {
      {"ice sole, rubber top", 0.0f, 1.0f, 0.0f, 0.0f, true, false},
      {"rubber sole, ice top", 1.0f, 0.0f, 0.0f, 0.0f, false, false},
      {"bouncy sole, dead top", 0.0f, 0.0f, 1.0f, 0.0f, true, true},
  };
  for (const Case& c : cases) {
    PhysicsWorld world;
    ColliderDef floor = Box(Vector3(100, 1, 100));
    floor.friction = 0.0f;  // pairs average both sides: the sole decides
    world.AddCollider(floor, At(Vector3(0, -0.5f, 0)));
    BodyDef def;
    def.pose = At(Vector3(0, 0.8f, 0));
    const BodyId slab = world.AddBody(def);
    ColliderDef top = Box(Vector3(1.0f, 0.3f, 1.0f)), sole = top;
    top.friction = c.topFriction, top.bounciness = c.topBounce;
    sole.friction = c.soleFriction, sole.bounciness = c.soleBounce;
    world.AddCollider(top, At(Vector3(0, 0.3f, 0)), slab);  // first, and never touching the floor
    world.AddCollider(sole, At(Vector3(0, 0.0f, 0)), slab);
    float bounce = 0.0f;
    bool landed = false;
    for (int i = 0; i < 60; ++i) {
      world.Step(kStep);
      landed = landed || world.Velocity(slab).y > 0.0f;
      if (landed) bounce = std::max(bounce, world.BodyPose(slab).position.y - 0.15f);
    }
    EXPECT_EQ(bounce > 0.1f, c.bounces) << c.what << ": rose " << bounce << " after landing";
    for (int i = 0; i < 100 && world.Velocity(slab).y != 0.0f; ++i) world.Step(kStep);
    const float startX = world.BodyPose(slab).position.x;
    world.SetVelocity(slab, Vector3(3, 0, 0));
    for (int i = 0; i < 50; ++i) world.Step(kStep);
    EXPECT_EQ(world.BodyPose(slab).position.x - startX > 2.0f, c.slides) << c.what;
  }
}

// Bodies fall asleep soon after they come to rest, but not while they still slide slowly.
TEST(PhysicsWorld, RestingBodiesSleepAndSlowlySlidingOnesDoNot) {
  PhysicsWorld world;
  ColliderDef ice = Box(Vector3(200, 1, 200));
  ice.friction = 0.0f;
  world.AddCollider(ice, At(Vector3(0, -0.5f, 0)));
  BodyDef def;
  def.pose = At(Vector3(0, 2.0f, 0));
  const BodyId dropped = world.AddBody(def);
  world.AddCollider(Box(Vector3(1.0f)), Pose{}, dropped);
  def.pose = At(Vector3(0, 0.5f, 10));
  const BodyId slider = world.AddBody(def);
  ColliderDef smooth = Box(Vector3(1.0f));
  smooth.friction = 0.0f;
  world.AddCollider(smooth, Pose{}, slider);
  world.SetVelocity(slider, Vector3(0.3f, 0, 0));
  for (int i = 0; i < 150; ++i) world.Step(kStep);  // 3 s: landed after 0.6 s
  EXPECT_TRUE(world.IsSleeping(dropped)) << "at rest on the floor";
  EXPECT_FALSE(world.IsSleeping(slider)) << "still sliding at 0.3 m/s";
  EXPECT_NEAR(world.BodyPose(slider).position.x, 0.9f, 0.05f);
}

// The turn rate a body may keep and still fall asleep follows its size: no point of it may move
// faster than the sleep speed. A broad slab turning slowly is visibly moving; a pebble turning
// faster is not.
TEST(PhysicsWorld, TurnRateForSleepFollowsTheBodysSize) {
  PhysicsWorld world;
  world.SetGravity(Vector3(0.0f));
  struct Case {
    const char* what;
    float size;
    float turnRate;  // rad/s
    bool sleeps;
  };
  const Case cases[] = {
      {"a 10 m slab at 0.05 rad/s, its corners at 0.4 m/s", 10.0f, 0.05f, false},
      {"a 20 cm pebble at 0.3 rad/s, its corners at 0.05 m/s", 0.2f, 0.3f, true},
  };
  for (const Case& c : cases) {
    BodyDef def;
    def.angularDrag = 0.0f;
    def.pose = At(Vector3(0, 0, c.size * 3.0f));  // far from the other case's body
    const BodyId id = world.AddBody(def);
    world.AddCollider(Box(Vector3(c.size)), Pose{}, id);
    world.SetAngularVelocity(id, Vector3(0, c.turnRate, 0));
    for (int i = 0; i < 100; ++i) world.Step(kStep);
    EXPECT_EQ(world.IsSleeping(id), c.sleeps) << c.what;
  }
}

// A random rubble piece about 0.5 m across: a hull of a few points on a squashed ball, angular
// as broken stone is (a hull of many such points is an egg, which rocks for long).
ColliderDef RubblePiece(std::mt19937& random) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), axis(0.15f, 0.3f);
  const Vector3 radii(axis(random), axis(random), axis(random));
  std::vector<Vector3> points;
  for (int i = 0; i < 7; ++i) {
    Vector3 d(unit(random), unit(random), unit(random));
    if (glm::length(d) < 1e-3f) d = Vector3(1, 0, 0);
    points.push_back(glm::normalize(d) * radii);
  }
  return Hull(points);
}

// A collapsed heap of rubble is asleep within a few seconds of settling, nearly every piece of
// it, though a heap is one group of touching bodies in which a few pieces always tremble; and a
// piece that falls on it, a push, or the loss of what it lies on wakes what it concerns.
TEST(PhysicsWorld, CollapsedHeapFallsAsleepAndWakesWhenHitOrPushed) {
  PhysicsWorld world;
  const ColliderId floor = world.AddCollider(Box(Vector3(40, 1, 40)), At(Vector3(0, -0.5f, 0)));
  std::mt19937 random(5);
  std::uniform_real_distribution<float> tilt(-0.3f, 0.3f);
  std::vector<BodyId> heap;
  for (int i = 0; i < 80; ++i) {  // a block 4 x 4 x 5 of pieces, a little apart, falls in on itself
    BodyDef def;
    def.mass = 40.0f;
    def.pose = Pose{Vector3(float(i % 4) * 0.62f, 0.35f + float(i / 16) * 0.62f, float((i / 4) % 4) * 0.62f),
                    Euler(Vector3(tilt(random), tilt(random), tilt(random)) * 57.3f)};
    heap.push_back(world.AddBody(def));
    world.AddCollider(RubblePiece(random), Pose{}, heap.back());
  }
  const auto sleeping = [&] {
    return int(std::count_if(heap.begin(), heap.end(), [&](BodyId id) { return world.IsSleeping(id); }));
  };
  for (int i = 0; i < 400; ++i) world.Step(kStep);  // 8 s
  // A piece or two may still rock on an edge at the heap's foot, visibly: those stay awake.
  ASSERT_GE(sleeping(), int(heap.size()) - 4) << "asleep within 8 s of the fall";

  // Asleep, a piece stays where it lay.
  std::vector<Vector3> rest;
  std::vector<bool> asleep;
  for (BodyId id : heap) rest.push_back(world.BodyPose(id).position), asleep.push_back(world.IsSleeping(id));
  for (int i = 0; i < 50; ++i) world.Step(kStep);
  for (std::size_t i = 0; i < heap.size(); ++i) {
    if (asleep[i]) {
      EXPECT_EQ(world.BodyPose(heap[i]).position, rest[i]) << "piece " << i;
    }
  }

  // A piece dropped on top of the heap wakes the pieces it lands on.
  float top = 0.0f;
  BodyId highest = heap.front();
  for (BodyId id : heap) {
    if (world.IsSleeping(id) && world.BodyPose(id).position.y > top) top = world.BodyPose(id).position.y, highest = id;
  }
  BodyDef dropped;
  dropped.mass = 200.0f;
  dropped.pose = At(world.BodyPose(highest).position + Vector3(0, 2.0f, 0));
  world.AddCollider(Box(Vector3(0.6f)), Pose{}, world.AddBody(dropped));
  const int awakeBefore = int(heap.size()) - sleeping();
  int woken = 0;
  for (int i = 0; i < 40; ++i) {
    world.Step(kStep);
    woken = std::max(woken, int(heap.size()) - sleeping() - awakeBefore);
  }
  EXPECT_GT(woken, 0) << "the landing woke the heap where it hit";
  EXPECT_FALSE(world.BodyPose(highest).position == rest[std::size_t(std::find(heap.begin(), heap.end(), highest) - heap.begin())]);

  // A push wakes a sleeping piece and moves it.
  for (int i = 0; i < 300; ++i) world.Step(kStep);
  const BodyId pushed = *std::find_if(heap.begin(), heap.end(), [&](BodyId id) { return world.IsSleeping(id); });
  const Vector3 before = world.BodyPose(pushed).position;
  world.AddForce(pushed, Vector3(0, 3.0f, 0), ForceMode::VelocityChange);
  EXPECT_FALSE(world.IsSleeping(pushed));
  world.Step(kStep);
  EXPECT_GT(world.BodyPose(pushed).position.y, before.y + 0.03f);

  // With the floor gone, the pieces on it fall, and those resting on them follow.
  for (int i = 0; i < 300; ++i) world.Step(kStep);
  world.RemoveCollider(floor);
  for (int i = 0; i < 50; ++i) world.Step(kStep);
  for (BodyId id : heap) EXPECT_LT(world.BodyPose(id).position.y, -2.0f) << "piece " << id << " fell";
}

// Hulls are shrunk by their rounding margin, welded and kept to at most 32 points.
TEST(PhysicsWorld, ConvexHullsKeepTheMeshSizeAndFewPoints) {
  PhysicsWorld world;
  world.AddCollider(Box(Vector3(20, 1, 20)), At(Vector3(0, -0.5f, 0)));
  BodyDef def;
  def.pose = At(Vector3(0, 1.0f, 0));
  const BodyId piece = world.AddBody(def);
  world.AddCollider(Hull(BoxCorners(Vector3(0.5f, 0.3f, 0.5f))), Pose{}, piece);
  for (int i = 0; i < 100; ++i) world.Step(kStep);
  EXPECT_NEAR(world.BodyPose(piece).position.y, 0.3f, 0.005f) << "its lowest points on the floor";

  // A detailed round mesh (a few hundred points) becomes a hull of its extreme points.
  std::vector<Vector3> round;
  for (int i = 0; i < 400; ++i) {
    const float y = 1.0f - 2.0f * (float(i) + 0.5f) / 400.0f;
    const float r = std::sqrt(1.0f - y * y);
    round.emplace_back(r * std::cos(2.4f * float(i)), y, r * std::sin(2.4f * float(i)));
  }
  ColliderDef def2 = Hull(round);
  const std::unique_ptr<btCollisionShape> shape = MakeShape(def2.shape);
  const auto* hull = dynamic_cast<const btConvexHullShape*>(shape.get());
  ASSERT_NE(hull, nullptr);
  EXPECT_LE(hull->getNumPoints(), 32);
  btVector3 lo, hi;
  hull->getAabb(btTransform::getIdentity(), lo, hi);
  EXPECT_NEAR(hi.x() - lo.x(), 2.0f, 0.15f) << "about the mesh's size";
  EXPECT_NEAR(hi.y() - lo.y(), 2.0f, 0.15f);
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
