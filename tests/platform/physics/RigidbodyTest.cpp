/*
 * Runs rigid bodies through small simulated scenes and checks where they end up, within tolerances
 * suited to a stepped solver. Tests build objects, set up bodies and joints, advance time with
 * FixedSteps, then read results from the transform, the body or both, so the link between the two
 * is covered as well. Where a push or a move is under test, gravity is set to zero first so that
 * nothing else changes the velocity. One step is 0.02 s, so 500 steps make 10 s.
 */
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/ExplosionMath.h"
#include "platform/physics/Joint.h"
#include "tests/platform/physics/PhysicsSceneFixture.h"

namespace platform {
namespace {

class RigidbodyTest : public testing::PhysicsSceneTest {};

TEST_F(RigidbodyTest, BoxFallsOntoStaticFloorAndComesToRest) {
  Floor();
  Rigidbody* box = DynamicBox("Box", Vector3(0, 4, 0));
  // Ten steps are 0.2 s, so under gravity of 9.81 the box moves at about -1.96 m/s and has dropped
  // only some 0.2, still well above the floor.
  FixedSteps(10);
  EXPECT_LT(box->transform()->position().y, 4.0f) << "the transform follows the body";
  EXPECT_LT(box->velocity().y, -1.0f);
  FixedSteps(190);
  // The floor's top is at y = 0, so a 1-unit box rests with its centre at 0.5.
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(box->velocity()), 0.05f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformUntilSwitchedToDynamic) {
  Floor();
  Rigidbody* box = DynamicBox("Box", Vector3(0, 5, 0));
  box->SetIsKinematic(true);
  FixedSteps(20);
  EXPECT_FLOAT_EQ(box->transform()->position().y, 5.0f) << "no gravity on a kinematic body";
  box->transform()->SetPosition(Vector3(3, 6, 0));
  FixedSteps(1);
  EXPECT_NEAR(box->position().x, 3.0f, 1e-5f);
  // The jump to x = 3 took one step, which as a speed would be 150 m/s. If that were kept as
  // velocity, x would drift during the fall.
  box->SetIsKinematic(false);
  FixedSteps(100);
  EXPECT_NEAR(box->transform()->position().x, 3.0f, 0.01f) << "falls from where its object was";
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, FrozenRotationAxesDoNotTurn) {
  Physics::SetGravity(Vector3(0.0f));
  Rigidbody* free = DynamicBox("Free", Vector3(0, 0, 0));
  Rigidbody* frozen = DynamicBox("Frozen", Vector3(5, 0, 0));
  frozen->SetConstraints(kFreezeRotationX | kFreezeRotationZ);
  // The torque has a part about each axis, so the frozen body really is asked to turn about x and
  // z. VelocityChange adds it straight to the spin, about 3 around x and 2 around y, and the
  // bounds of 1 leave room for damping.
  for (Rigidbody* body : {free, frozen}) body->AddTorque(Vector3(3, 2, 1), ForceMode::VelocityChange);
  FixedSteps(10);
  EXPECT_GT(std::abs(free->angularVelocity().x), 1.0f);
  const Vector3 spin = frozen->angularVelocity();
  EXPECT_NEAR(spin.x, 0.0f, 1e-5f);
  EXPECT_NEAR(spin.z, 0.0f, 1e-5f);
  EXPECT_GT(std::abs(spin.y), 1.0f) << "the free axis still turns";
  const Vector3 up = frozen->transform()->up();
  EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "turning about y only keeps the up axis";
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirOwnRule) {
  Physics::SetGravity(Vector3(0.0f));
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step, for a push of 10 on 2 kg
  };
  // With a 0.02 s step the expected speeds are 0.1, 0.2, 5 and 10. Force and Impulse divide by the
  // mass; Force and Acceleration scale with the step. Bodies are matched to cases by index.
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * kFixed},
      {ForceMode::Acceleration, 10.0f * kFixed},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 4; ++i) {
    bodies.push_back(DynamicBox("Body" + std::to_string(i), Vector3(10.0f * i, 0, 0)));
    bodies.back()->SetMass(2.0f);
    bodies.back()->SetAngularDrag(0.0f);
    bodies.back()->AddForce(Vector3(0, 0, 10), cases[i].mode);
  }
  FixedSteps(1);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(bodies[i]->velocity().z, cases[i].expectedSpeed, 1e-4f) << "case " << i;
  // No force is added before this step, so the speed must stay at 0.1 and not grow to 0.2.
  FixedSteps(1);
  EXPECT_NEAR(bodies[0]->velocity().z, cases[0].expectedSpeed, 1e-4f) << "a force lasts one step only";
}

TEST_F(RigidbodyTest, ExplosionPushesAwayFromTheLoweredCentreWithLinearFallOff) {
  Physics::SetGravity(Vector3(0.0f));
  struct Case {
    Vector3 position;
  };
  const Vector3 centre(0.0f);
  const float force = 100.0f, radius = 10.0f, upwards = 3.0f;
  // Distances 4 and 8 compare near with far; 9.9 lies just inside the radius of 10 and 12 lies
  // outside.
  const Case cases[] = {{Vector3(4, 0, 0)}, {Vector3(0, 0, -8)}, {Vector3(9.9f, 0, 0)}, {Vector3(12, 0, 0)}};
  std::vector<Rigidbody*> bodies;
  for (const Case& c : cases) {
    bodies.push_back(DynamicBox("Body", c.position));
    bodies.back()->AddExplosionForce(force, centre, radius, upwards);
  }
  FixedSteps(1);
  // The push acts for one step only, so this second step must add nothing, and the expected value
  // has a single kFixed factor.
  FixedSteps(1);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // The expected value comes from ExplosionForceAt itself, so this checks that the body receives
    // that force, not the formula. There is no division by mass, which fits a body of mass 1.
    const Vector3 expected = ExplosionForceAt(cases[i].position, force, centre, radius, upwards) * kFixed;
    EXPECT_NEAR(glm::length(bodies[i]->velocity() - expected), 0.0f, 1e-3f) << "case " << i;
  }
  EXPECT_GT(bodies[0]->velocity().y, 0.0f) << "lifted by the upward modifier";
  EXPECT_GT(glm::length(bodies[0]->velocity()), glm::length(bodies[1]->velocity())) << "nearer is pushed harder";
  EXPECT_EQ(bodies[3]->velocity(), Vector3(0.0f)) << "nothing beyond the radius";
}

TEST_F(RigidbodyTest, MovingADynamicObjectByCodeMovesItsBody) {
  Physics::SetGravity(Vector3(0.0f));
  Rigidbody* box = DynamicBox("Box", Vector3(0.0f));
  GameObject* holder = Make("Holder");
  box->transform()->SetParent(holder->transform());
  // Only the parent moves; the box's local position is untouched, so the body has to notice a move
  // made higher up the hierarchy.
  holder->transform()->SetPosition(Vector3(7, 0, 0));
  FixedSteps(1);
  EXPECT_NEAR(box->position().x, 7.0f, 1e-5f);
  // Fails if the step writes the body's old position back over the moved transform.
  EXPECT_NEAR(box->transform()->position().x, 7.0f, 1e-5f);
}

TEST_F(RigidbodyTest, InstantiatedTemplateCarriesItsPhysicsSettings) {
  Floor();
  GameObject* original = GameObject::CreateTemplate("Crate");
  original->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f));
  Rigidbody* body = original->AddComponent<Rigidbody>();
  body->SetMass(30.0f);
  body->SetIsKinematic(true);
  body->SetContinuousCollision(true);
  GameObject* copy = Instantiate(*original, Vector3(0, 5, 0), Quaternion(1, 0, 0, 0));
  Rigidbody* copied = copy->GetComponent<Rigidbody>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FLOAT_EQ(copied->mass(), 30.0f);
  EXPECT_TRUE(copied->isKinematic());
  EXPECT_TRUE(copied->continuousCollision());
  copied->SetIsKinematic(false);
  FixedSteps(150);
  // The rest height is half the template's size of 2, so this covers the collider's size too.
  EXPECT_NEAR(copy->transform()->position().y, 1.0f, 0.03f) << "a 2-unit box rests on the floor";
}

// A bomblet with continuous collision, thrown at a thin wall faster than it is thick per step,
// stops there and reports the touch, which is what sets it off.
TEST_F(RigidbodyTest, ContinuousCollisionBombletTouchesAThinWall) {
  StaticBox("Wall", Vector3(0, 1, 0), Vector3(0.2f, 4, 4));
  Rigidbody* bomblet = DynamicBox("Bomblet", Vector3(-3, 1, 0), Vector3(0.1f));
  bomblet->SetUseGravity(false);
  bomblet->SetContinuousCollision(true);
  auto* recorder = bomblet->gameObject()->AddComponent<testing::ContactRecorder>();
  // At 45 m/s a step covers 0.9, so the centre would go from -0.3 to 0.6 and clear the wall, which
  // spans -0.1 to 0.1, without ever overlapping it at the end of a step.
  bomblet->SetVelocity(Vector3(45, 0, 0));
  FixedSteps(10);
  EXPECT_LT(bomblet->transform()->position().x, 0.0f) << "not through the wall";
  // An exact count, so a touch reported twice fails as well as one missed.
  EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), "collision Wall"), 1);
}

TEST_F(RigidbodyTest, CharacterJointHoldsALimbToItsParent) {
  Rigidbody* anchor = DynamicBox("Shoulder", Vector3(0, 5, 0));
  anchor->SetIsKinematic(true);
  Rigidbody* arm = DynamicBox("Arm", Vector3(1, 5, 0), Vector3(1, 0.2f, 0.2f));
  auto* joint = arm->gameObject()->AddComponent<CharacterJoint>();
  // The arm is 1 long and centred at x = 1, so this is its near end, at (0.5, 5, 0) in the world.
  joint->anchor = Vector3(-0.5f, 0, 0);
  joint->connectedBody = anchor;
  FixedSteps(100);
  const Vector3 hinge = arm->transform()->TransformPoint(Vector3(-0.5f, 0, 0));
  EXPECT_NEAR(glm::length(hinge - Vector3(0.5f, 5, 0)), 0.0f, 0.05f) << "the limb hangs from the joint";
  EXPECT_LT(arm->transform()->position().y, 5.0f) << "and swings down";
}

// A limb tied to the world (no connected body) hangs from its anchor and swings down under
// gravity until its swing limit holds it, for several limits.
TEST_F(RigidbodyTest, WorldAnchoredCharacterJointSwingsDownToItsLimit) {
  for (const float limit : {25.0f, 50.0f, 75.0f}) {
    SCOPED_TRACE(limit);
    Rigidbody* arm = DynamicBox("Arm", Vector3(1, 5, 0), Vector3(1, 0.2f, 0.2f));
    auto* joint = arm->gameObject()->AddComponent<CharacterJoint>();
    joint->anchor = Vector3(-0.5f, 0, 0);
    // Both limits are equal, so the result does not depend on which swing axis gravity turns the
    // arm about.
    joint->swing1Limit = limit;
    joint->swing2Limit = limit;
    FixedSteps(150);
    const Vector3 hinge = arm->transform()->TransformPoint(Vector3(-0.5f, 0, 0));
    EXPECT_NEAR(glm::length(hinge - Vector3(0.5f, 5, 0)), 0.0f, 0.05f) << "the hinge stays where it was tied";
    const Vector3 along = arm->transform()->TransformDirection(kRight);
    // The arm's direction has unit length, so -along.y is the sine of the droop: 0.5 gives 30
    // degrees. The clamp keeps rounding just past 1 from making asin return NaN. Angles beyond 90
    // would fold back, so limits must stay below that.
    const float droop = glm::degrees(std::asin(std::clamp(-along.y, -1.0f, 1.0f)));
    EXPECT_NEAR(droop, limit, 4.0f) << "the limb swings down and stops at its limit";
    // The next arm starts in the same place and would collide with this one if it were still
    // there.
    DestroyImmediate(arm->gameObject());
  }
}

// The twist limits are not symmetric: with the twist axis along z, a horizontal limb drooping
// under gravity turns the negative way about it and stops at the low limit.
TEST_F(RigidbodyTest, WorldAnchoredCharacterJointTwistStopsAtTheLowLimit) {
  struct Case {
    float low, high;
  };
  // Low and high differ in size, so stopping at the wrong end shows: the first case would droop 70
  // instead of 30.
  for (const Case c : {Case{-30.0f, 70.0f}, Case{-60.0f, 10.0f}}) {
    SCOPED_TRACE(c.low);
    Rigidbody* arm = DynamicBox("Arm", Vector3(1, 5, 0), Vector3(1, 0.2f, 0.2f));
    auto* joint = arm->gameObject()->AddComponent<CharacterJoint>();
    joint->anchor = Vector3(-0.5f, 0, 0);
    joint->axis = Vector3(0, 0, 1);
    joint->swingAxis = Vector3(0, 1, 0);
    joint->lowTwistLimit = c.low;
    joint->highTwistLimit = c.high;
    FixedSteps(150);
    const Vector3 along = arm->transform()->TransformDirection(kRight);
    const float droop = glm::degrees(std::asin(std::clamp(-along.y, -1.0f, 1.0f)));
    // Turning +x by -30 degrees about z gives y = -0.5, a droop of 30, hence the sign change.
    EXPECT_NEAR(droop, -c.low, 4.0f);
    DestroyImmediate(arm->gameObject());
  }
}

// A standing figure (a torso on two legs, each leg a thigh and a shin on character joints with
// their default limits) knocked over comes to rest on the floor and falls asleep: limbs that end
// pressed between a limit and the floor must not keep the whole body awake.
TEST_F(RigidbodyTest, KnockedOverRagdollComesToRestAndSleeps) {
  Floor();
  Rigidbody* torso = DynamicBox("Torso", Vector3(0, 1.3f, 0), Vector3(0.4f, 0.6f, 0.25f));
  std::vector<Rigidbody*> bodies{torso};
  for (const float side : {-0.1f, 0.1f}) {
    Rigidbody* parent = torso;
    for (const float y : {0.75f, 0.25f}) {
      Rigidbody* limb = DynamicBox("Leg", Vector3(side, y, 0), Vector3(0.12f, 0.45f, 0.12f));
      auto* joint = limb->gameObject()->AddComponent<CharacterJoint>();
      joint->anchor = Vector3(0, 0.25f, 0);
      joint->connectedBody = parent;
      bodies.push_back(limb);
      // The next limb hangs from this one, so heights must run from thigh to shin; each side
      // starts again from the torso.
      parent = limb;
    }
  }
  // Only the torso is pushed, so the legs lag behind and the figure topples.
  torso->AddForce(Vector3(3, 0, 1), ForceMode::VelocityChange);
  const auto allAsleep = [&] {
    return std::all_of(bodies.begin(), bodies.end(), [](Rigidbody* b) { return b->IsSleeping(); });
  };
  for (int i = 0; i < 500 && !allAsleep(); ++i) FixedSteps(1);
  EXPECT_TRUE(allAsleep()) << "the ragdoll still moves after 10 s on the floor";
  // A figure that fell asleep still standing would pass the sleep check; this height, down from
  // 1.3, rules that out.
  EXPECT_LT(torso->transform()->position().y, 0.5f) << "it lies on the floor";
}
}  // namespace
}  // namespace platform
