// Ray casts, overlap spheres and box sweeps through the Physics face.
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include "tests/platform/physics/PhysicsSceneFixture.h"

namespace platform {
namespace {

// Adds to the shared scene fixture a way to compare query results by object name. Tests place
// named objects, query straight away or after some steps, and check names, order and distances
// worked out from box faces.
class PhysicsQueryTest : public testing::PhysicsSceneTest {
 protected:
  // Keeps the order of the input and repeats the name of an object with several colliders, so one
  // comparison checks membership, order and duplicates.
  std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (Collider* c : colliders) names.push_back(c->name());
    return names;
  }
};

TEST_F(PhysicsQueryTest, RayHitsTheNearestWithinReachAndMissesOtherwise) {
  // Made before the nearer box, so a result in creation order would fail the nearest-hit check.
  StaticBox("Far", Vector3(0, 0, 20), Vector3(2.0f));
  StaticBox("Near", Vector3(0, 0, 10), Vector3(2.0f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), kForward, hit));
  EXPECT_EQ(hit.collider->name(), "Near");
  // The box is 2 deep around z = 10, so its near face is at 9; the normal there points back at the
  // ray.
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast(Vector3(0.0f), kForward, hit, 8.5f)) << "beyond the maximum distance";
  EXPECT_FALSE(Physics::Raycast(Vector3(0.0f), -kForward, hit)) << "nothing behind";
  EXPECT_FALSE(Physics::Raycast(Vector3(0.0f), Vector3(0.0f), hit)) << "no direction";
  EXPECT_EQ(Physics::RaycastAll(Vector3(0.0f), kForward).size(), 2u);
}

TEST_F(PhysicsQueryTest, OverlapSphereListsEveryShapeWithinReachInCreationOrder) {
  StaticBox("First", Vector3(3, 0, 0), Vector3(2.0f));   // face 2 from the centre
  // Its near face is at z = 8.5, well past the 2.5 radius.
  StaticBox("Outside", Vector3(0, 0, 9), Vector3(1.0f));
  GameObject* second = Make("Second");
  second->transform()->SetPosition(Vector3(-3.2f, 0, 0));
  second->AddComponent<SphereCollider>()->SetRadius(1.0f);  // surface 2.2 from the centre
  StaticBox("Corner", Vector3(2.2f, 2.2f, 0), Vector3(2.0f));  // box reach 2.5, corner at 1.7
  // A box whose bounds reach into the sphere while its turned shape does not.
  GameObject* turned = StaticBox("Turned", Vector3(2.6f, -2.6f, 0), Vector3(2.0f));
  // Turned, a flat face looks at the centre: the middle is 3.68 away, less half a side of 1, which
  // leaves 2.68, outside 2.5. Its axis-aligned bounds still come as near as 1.68. Unturned, the
  // corner at 2.26 would be a true hit.
  turned->transform()->SetRotation(Euler(Vector3(0, 0, 45)));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0.0f), 2.5f)),
            (std::vector<std::string>{"First", "Second", "Corner"}));
  // The nearest surface, Corner's edge, is about 1.7 away.
  EXPECT_TRUE(Physics::OverlapSphere(Vector3(0.0f), 0.5f).empty());
}

// A blast-sized sphere: what lies wholly inside it is listed without the exact test, a body of
// several colliders with every one of them, beside what only crosses its surface.
TEST_F(PhysicsQueryTest, OverlapSphereHoldingWholeBodiesListsEachOfTheirColliders) {
  GameObject* body = Make("Body");
  body->transform()->SetPosition(Vector3(4, 0, 0));
  // Kinematic, so gravity does not move the body during the fixed step below.
  body->AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* arm = Make("Arm", body);
  arm->transform()->SetLocalPosition(Vector3(0, 1.5f, 0));
  arm->AddComponent<SphereCollider>()->SetRadius(0.5f);
  // Added after the arm's sphere, yet Body is expected before Arm, since the order follows the
  // objects and not their colliders.
  body->AddComponent<BoxCollider>();
  StaticBox("Inside", Vector3(-6, 0, 0), Vector3(1.0f));
  StaticBox("Crossing", Vector3(0, 0, 10), Vector3(2.0f));  // from 9 to 11
  GameObject* turned = StaticBox("TurnedOutside", Vector3(8.2f, -8.2f, 0), Vector3(2.0f));
  // The middle is 11.6 away, so its nearest face is at 10.6, while its bounds begin at 9.6, inside
  // the radius of 10.
  turned->transform()->SetRotation(Euler(Vector3(0, 0, 45)));  // its bounds reach in, its shape not
  FixedSteps(1);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0.0f), 10.0f)),
            (std::vector<std::string>{"Body", "Arm", "Inside", "Crossing"}));
  // The smaller sphere ends before Crossing's near face at 9, so only the boxes and sphere wholly
  // inside remain.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0.0f), 8.5f)), (std::vector<std::string>{"Body", "Arm", "Inside"}));
}

TEST_F(PhysicsQueryTest, OverlapOrderFollowsObjectCreationNotWhenCollidersJoinedTheWorld) {
  GameObject* first = Make("First");
  GameObject* second = Make("Second");
  GameObject* third = Make("Third");
  first->transform()->SetPosition(Vector3(-2, 0, 0));
  third->transform()->SetPosition(Vector3(2, 0, 0));
  // Colliders join the world last object first; the second object's collider is rebuilt later.
  third->AddComponent<BoxCollider>();
  second->AddComponent<SphereCollider>();
  first->AddComponent<BoxCollider>();
  second->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f));
  // Changing the radius after the box was added must not move the sphere behind it in the results.
  second->GetComponent<SphereCollider>()->SetRadius(0.8f);
  FixedSteps(1);
  const std::vector<Collider*> found = Physics::OverlapSphere(Vector3(0.0f), 3.0f);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"First", "Second", "Second", "Third"}));
  // Stops the test here on a wrong count, because the lines below index into the list.
  ASSERT_EQ(found.size(), 4u);
  EXPECT_NE(dynamic_cast<SphereCollider*>(found[1]), nullptr) << "one object's colliders keep their component order";
  EXPECT_NE(dynamic_cast<BoxCollider*>(found[2]), nullptr);
}

TEST_F(PhysicsQueryTest, BoxSweepHitsEveryObjectOnItsPathNearestFirst) {
  StaticBox("Second", Vector3(0, 0, 20), Vector3(2.0f));
  StaticBox("First", Vector3(0, 0, 10), Vector3(2.0f));
  StaticBox("Aside", Vector3(5, 0, 15), Vector3(2.0f));
  const std::vector<RaycastHit> hits =
      Physics::BoxCastAll(Vector3(0.0f), Vector3(0.5f), kForward, Quaternion(1, 0, 0, 0), 30.0f);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->name(), "First");
  // The swept box reaches 0.5 ahead of its middle, so it meets the face at 9 after travelling 8.5.
  // Aside starts at x = 4, clear of the path.
  EXPECT_NEAR(hits[0].distance, 8.5f, 0.05f);
  EXPECT_EQ(hits[1].collider->name(), "Second");
  EXPECT_NEAR(hits[1].distance, 18.5f, 0.05f);
  // After 5 units the front of the box is at 5.5, short of the first face at 9.
  EXPECT_EQ(Physics::BoxCastAll(Vector3(0.0f), Vector3(0.5f), kForward, Quaternion(1, 0, 0, 0), 5.0f).size(), 0u);
}

TEST_F(PhysicsQueryTest, QueriesHonourTheLayerMaskAndTriggerSetting) {
  GameObject* low = StaticBox("Low", Vector3(0, 0, 5), Vector3(1.0f));
  low->SetLayer(2);
  GameObject* zone = StaticBox("Zone", Vector3(0, 0, 3), Vector3(1.0f));
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), kForward, hit));
  EXPECT_EQ(hit.collider->name(), "Zone") << "triggers are hit by default";
  // With triggers ignored the ray passes through Zone and reaches Low behind it.
  ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), kForward, hit, Physics::kInfinity, Physics::kAllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "Low");
  // The mask drops layer 2, and so Low, while the trigger setting drops Zone, which leaves nothing
  // to hit.
  EXPECT_FALSE(Physics::Raycast(Vector3(0.0f), kForward, hit, Physics::kInfinity, ~(1u << 2),
                                QueryTriggerInteraction::Ignore));
  // The sphere spans z = 3 to 5 and touches both boxes, so the mask alone keeps Zone out.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 0, 4), 1.0f, 1u << 2)), (std::vector<std::string>{"Low"}));
}

TEST_F(PhysicsQueryTest, DestroyedOrDeactivatedObjectsAreNoLongerFound) {
  GameObject* crate = DynamicBox("Crate", Vector3(0, 0, 5))->gameObject();
  GameObject* wall = StaticBox("Wall", Vector3(0, 0, 8), Vector3(1.0f));
  // The sphere ends at z = 6 and the wall begins at 7.5, so the single hit is the crate.
  ASSERT_EQ(Physics::OverlapSphere(Vector3(0, 0, 5), 1.0f).size(), 1u);
  Destroy(crate);
  // The destroyed crate is checked only after a frame has run.
  Step(1);
  EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 0, 5), 1.0f).empty());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), kForward, hit));
  EXPECT_EQ(hit.collider->gameObject(), wall) << "the ray now passes where the crate was";
  // No step follows either switch, so the very next query must already see the change.
  wall->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Vector3(0.0f), kForward, hit));
  wall->SetActive(true);
  EXPECT_TRUE(Physics::Raycast(Vector3(0.0f), kForward, hit));
}

}  // namespace
}  // namespace platform
