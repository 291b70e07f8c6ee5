// Collision and trigger callbacks, layers and the collision matrix.
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "tests/platform/physics/PhysicsSceneFixture.h"

namespace platform {
namespace {

using testing::ContactRecorder;

// Adds nothing to the shared scene fixture and only gives these tests a suite name of their own.
class ColliderTest : public testing::PhysicsSceneTest {};

using Events = std::vector<std::string>;

// The rocket has no Rigidbody, so its moves reach the physics only through its transform. The
// building spans -2 to 2 on each axis, which puts x = -1.5 inside it and x = -10 well clear.
TEST_F(ColliderTest, TransformDrivenTriggerEntersStaysAndLeavesAStaticCollider) {
  GameObject* building = StaticBox("Building", Vector3(0, 0, 0), Vector3(4.0f));
  auto* buildingLog = building->AddComponent<ContactRecorder>();
  GameObject* rocket = Make("Rocket");
  rocket->AddComponent<SphereCollider>()->SetIsTrigger(true);
  auto* rocketLog = rocket->AddComponent<ContactRecorder>();
  rocket->transform()->SetPosition(Vector3(-10, 0, 0));
  FixedSteps(2);
  EXPECT_TRUE(rocketLog->events.empty());
  rocket->transform()->SetPosition(Vector3(-1.5f, 0, 0));
  FixedSteps(3);
  EXPECT_EQ(rocketLog->events, (Events{"enter Building"}));
  EXPECT_EQ(buildingLog->events, (Events{"enter Rocket"})) << "both objects hear it";
  // Of the three steps inside, the first reports the enter and the other two report stays. Stays
  // are counted apart and do not show up in the events list.
  EXPECT_EQ(rocketLog->stays, 2);
  rocket->transform()->SetPosition(Vector3(-10, 0, 0));
  FixedSteps(1);
  EXPECT_EQ(rocketLog->events, (Events{"enter Building", "exit Building"}));
}

// The middles start 6 apart and close at 20 a second, so they meet after 0.3 seconds. Gravity is
// off so that nothing but a push from the trigger could change the target's speed.
TEST_F(ColliderTest, TriggerBetweenTwoDynamicBodies) {
  Physics::SetGravity(Vector3(0.0f));
  Rigidbody* bomblet = DynamicBox("Bomblet", Vector3(-3, 0, 0));
  bomblet->GetComponent<BoxCollider>()->SetIsTrigger(true);
  auto* log = bomblet->gameObject()->AddComponent<ContactRecorder>();
  Rigidbody* target = DynamicBox("Target", Vector3(3, 0, 0));
  bomblet->SetVelocity(Vector3(10, 0, 0));
  target->SetVelocity(Vector3(-10, 0, 0));
  FixedSteps(60);
  EXPECT_EQ(log->events, (Events{"enter Target", "exit Target"})) << "a trigger passes through";
  EXPECT_NEAR(target->velocity().x, -10.0f, 1e-3f) << "and pushes nothing";
}

TEST_F(ColliderTest, HardHitReportsImpulseOnceAndARestingBodyStaysQuiet) {
  Floor();
  Rigidbody* box = DynamicBox("Box", Vector3(0, 3, 0));
  box->SetMass(5.0f);
  auto* log = box->gameObject()->AddComponent<ContactRecorder>();
  FixedSteps(150);
  ASSERT_EQ(log->events, (Events{"collision Floor"}));
  // Falling from a height of 3 to rest at 0.5 gives about 7 m/s, or 35 units of momentum at mass
  // 5. The bound of 12.5 asks for roughly a third of that.
  EXPECT_GT(log->lastImpulse, 5.0f * 5.0f * 0.5f) << "5 kg landing at about 7 m/s";
  EXPECT_GE(log->lastContacts, 1);
  // Emptied so that the second wait shows new events only; the contact with the floor lasts
  // throughout.
  log->events.clear();
  FixedSteps(100);
  EXPECT_TRUE(log->events.empty()) << "resting on the floor is no new collision";
}

// The solid box is the control: it stays on its default layer and comes to rest on the same floor
// the ghost falls through, so the fall is due to the ignored pair alone.
TEST_F(ColliderTest, IgnoredLayerPairsNeitherTouchNorShowInQueries) {
  Physics::IgnoreLayerCollision(3, 4);
  GameObject* floor = Floor();
  floor->SetLayer(3);
  Rigidbody* ghost = DynamicBox("Ghost", Vector3(0, 2, 0));
  ghost->gameObject()->SetLayer(4);
  Rigidbody* solid = DynamicBox("Solid", Vector3(5, 2, 0));
  FixedSteps(100);
  EXPECT_LT(ghost->transform()->position().y, -2.0f) << "falls through the floor";
  EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.03f);
  RaycastHit hit;
  // Bit n of the mask selects layer n. The floor is on layer 3, so a mask of layer 1 alone misses
  // it and the next one finds it.
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), -kUp, hit, Physics::kInfinity, 1u << 1));
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 10, 0), -kUp, hit, Physics::kInfinity, 1u << 3));
  EXPECT_EQ(hit.collider->gameObject(), floor);
  // Set as (3, 4) and read as (4, 3): the order of the two layers must not matter.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
}

TEST_F(ColliderTest, LayerChangeTakesEffectOnTheNextStep) {
  Physics::IgnoreLayerCollision(0, 7);
  Floor();
  Rigidbody* piece = DynamicBox("Piece", Vector3(0, 0.5f, 0));
  // Lets the box settle first, so that the layer change has to end a contact that already exists
  // and not just prevent a new one.
  FixedSteps(20);
  ASSERT_NEAR(piece->transform()->position().y, 0.5f, 0.03f);
  piece->gameObject()->SetLayer(7);
  FixedSteps(1);
  // One step of gravity is enough to pass -0.1; if the old contact outlived the change, the speed
  // would stay near zero.
  EXPECT_LT(piece->velocity().y, -0.1f) << "no longer held by the floor";
  FixedSteps(30);
  EXPECT_LT(piece->transform()->position().y, -1.0f);
}

TEST_F(ColliderTest, StaticCollidersMoveWithTheirObjectAndFollowTheirBody) {
  Physics::SetGravity(Vector3(0.0f));
  GameObject* wall = StaticBox("Wall", Vector3(0, 0, 0), Vector3(1.0f));
  wall->transform()->SetPosition(Vector3(20, 0, 0));
  RaycastHit hit;
  // No step runs between the move and this ray, so the query itself has to pick up the new
  // transform. The near face is at 20 - 0.5 = 19.5.
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), kRight, hit));
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f) << "a query sees a move made this frame";
  // A collider on a child of a body moves with the body.
  Rigidbody* cart = DynamicBox("Cart", Vector3(0, 5, 0));
  GameObject* flag = Make("Flag", cart->gameObject());
  flag->transform()->SetLocalPosition(Vector3(0, 2, 0));
  flag->AddComponent<BoxCollider>();
  EXPECT_EQ(flag->GetComponent<BoxCollider>()->attachedRigidbody(), cart);
  cart->SetVelocity(Vector3(0, 0, 5));
  FixedSteps(10);
  // The flag sits at height 5 + 2 = 7 and spans 6.5 to 7.5, above the cart's own box, so a hit can
  // only be the flag. Ten steps at speed 5 have carried it to about z = 1.
  ASSERT_TRUE(Physics::Raycast(Vector3(-10, 7, 1), kRight, hit));
  EXPECT_EQ(hit.collider->gameObject(), flag);
  // Moved on the body, and moved with the body by code.
  flag->transform()->SetLocalPosition(Vector3(0, 3, 0));
  cart->SetVelocity(Vector3(0.0f));
  FixedSteps(1);
  // Read back after the step instead of assumed, because the cart has drifted. The next ray passes
  // at height 5 + 3 = 8, above the flag's old top of 7.5, so only the new place can be hit.
  const float z = cart->transform()->position().z;
  ASSERT_TRUE(Physics::Raycast(Vector3(-10, 8, z), kRight, hit));
  EXPECT_EQ(hit.collider->gameObject(), flag) << "its new place on the body";
  cart->transform()->SetPosition(Vector3(0, 5, 30));
  FixedSteps(1);
  ASSERT_TRUE(Physics::Raycast(Vector3(-10, 8, 30), kRight, hit));
  EXPECT_EQ(hit.collider->gameObject(), flag) << "carried along when the body's object is moved";
  EXPECT_FALSE(Physics::Raycast(Vector3(-10, 8, z), kRight, hit)) << "and gone from where it was";
}

// A body's object moved by code every step carries the colliders of its children along without
// remaking them: a trigger there enters a zone once, not again at every step.
TEST_F(ColliderTest, TriggerOnAChildOfABodyMovedByCodeEntersOnce) {
  Physics::SetGravity(Vector3(0.0f));
  GameObject* zone = StaticBox("Zone", Vector3(0, 0, 0), Vector3(10.0f));
  auto* zoneLog = zone->AddComponent<ContactRecorder>();
  Rigidbody* rig = DynamicBox("Rig", Vector3(-20, 0, 0));
  // Being kinematic, the rig can carry its own solid box into the static zone without adding a
  // collision to the zone's log.
  rig->SetIsKinematic(true);
  GameObject* sensor = Make("Sensor", rig->gameObject());
  sensor->transform()->SetLocalPosition(Vector3(0, 1, 0));
  sensor->AddComponent<SphereCollider>()->SetIsTrigger(true);
  for (int i = 0; i < 30; ++i) {
    // Runs from x = -7 to -1.2. The zone's face is at -5 and the sensor's radius is 0.5, so
    // overlap begins at i = 8 (x = -5.4) and lasts to the end. That is why one enter and no exit
    // is expected; a collider remade on each move would log more.
    rig->transform()->SetPosition(Vector3(-7.0f + 0.2f * float(i), 0, 0));
    FixedSteps(1);
  }
  EXPECT_EQ(zoneLog->events, (Events{"enter Sensor"}));
}

TEST_F(ColliderTest, CapsuleFitsBoundsAlongTheLongestSideAndMeshColliderWrapsPoints) {
  GameObject* piece = Make("Piece");
  auto* capsule = piece->AddComponent<CapsuleCollider>();
  // The sides are 1, 4 and 2: y is the longest and gives direction 1 and height 4, and the larger
  // of the other two gives the radius, 2 / 2 = 1.
  capsule->FitTo(Bounds(Vector3(1, 0, 0), Vector3(1, 4, 2)));
  EXPECT_EQ(capsule->direction(), 1);
  EXPECT_FLOAT_EQ(capsule->height(), 4.0f);
  EXPECT_FLOAT_EQ(capsule->radius(), 1.0f);
  // Height counts the round ends, so a radius of 1/3 narrows the width to 2/3 and leaves the
  // height at 4.
  capsule->SetRadius(capsule->radius() / 3.0f);
  const Bounds b = capsule->bounds();
  EXPECT_NEAR(b.size().x, 2.0f / 3.0f, 1e-3f);
  EXPECT_NEAR(b.size().y, 4.0f, 1e-3f);
  EXPECT_NEAR(b.center.x, 1.0f, 1e-3f);

  GameObject* rock = Make("Rock");
  auto* mesh = rock->AddComponent<MeshCollider>();
  // The points lie well off the object's origin on purpose of the check below: bounds must start
  // at x = 10, so the hull may not be centred on the object.
  const Vector3 tetra[] = {{10, 0, 0}, {12, 0, 0}, {10, 2, 0}, {10, 0, 2}};
  mesh->SetPoints(tetra);
  const Bounds r = mesh->bounds();
  // Hulls are rounded by a collision margin of a few centimetres.
  EXPECT_NEAR(r.min().x, 10.0f, 0.1f);
  EXPECT_NEAR(r.max().y, 2.0f, 0.1f);
}

TEST_F(ColliderTest, TurnedHullBoundsHugItsPointsNotItsTurnedLocalBox) {
  GameObject* gem = Make("Gem");
  gem->transform()->SetEulerAngles(Vector3(0, 0, 45));
  auto* mesh = gem->AddComponent<MeshCollider>();
  // The two z corners lie on the turning axis and do not move, so the z size stays 2.
  const Vector3 diamond[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  mesh->SetPoints(diamond);
  // Turned 45 degrees, the diamond's corners reach 0.707 along x and y; its local box turned the
  // same way would reach 1.414.
  const Bounds b = mesh->bounds();
  EXPECT_NEAR(b.size().x, 1.414f, 0.1f);
  EXPECT_NEAR(b.size().y, 1.414f, 0.1f);
  EXPECT_NEAR(b.size().z, 2.0f, 0.1f);
}

// A collider's rolling resistance reaches the physics, set while it is in the world and when it
// comes back: a ball with none on a floor with none rolls on, one with some stops.
TEST_F(ColliderTest, RollingResistanceOfTheMaterialStopsARolledBall) {
  PhysicMaterial none;
  none.rollingResistance = 0.0f;
  PhysicMaterial rough;
  rough.rollingResistance = 0.4f;  // 0.2 on average with the floor's none
  Floor()->GetComponent<Collider>()->SetMaterial(none);
  const auto ball = [&](std::string_view name, float z, const PhysicMaterial& material) {
    GameObject* object = Make(name);
    object->transform()->SetPosition(Vector3(0, 0.5f, z));
    object->AddComponent<SphereCollider>()->SetMaterial(material);
    Rigidbody* body = object->AddComponent<Rigidbody>();
    // Angular drag would slow both balls by itself and hide the effect of the material.
    body->SetAngularDrag(0.0f);
    body->SetVelocity(Vector3(2, 0, 0));
    // Speed 2 equals 4 times the radius of 0.5, so the ball rolls without slipping from the start
    // and sliding friction has nothing to slow.
    body->SetAngularVelocity(Vector3(0, 0, -4));  // rolling along x, radius 0.5
    return body;
  };
  Rigidbody* free = ball("Free", 0.0f, none);
  Rigidbody* braked = ball("Braked", 3.0f, rough);
  FixedSteps(50);
  free->gameObject()->SetActive(false);  // registered again with its material
  free->gameObject()->SetActive(true);
  // Sets the speeds anew so that the last 75 steps start from a known state whatever the switch
  // off and on did to them.
  free->SetVelocity(Vector3(2, 0, 0));
  free->SetAngularVelocity(Vector3(0, 0, -4));
  FixedSteps(75);
  EXPECT_GT(free->velocity().x, 1.9f);
  EXPECT_LT(glm::length(braked->velocity()), 0.02f);
}

}  // namespace
}  // namespace platform
