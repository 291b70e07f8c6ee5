/*
 * Fires blasts among small sets of objects and checks what each object gets. Waking a blast sets
 * its radius and power, treats the colliders in reach one by one, gives a haptic pulse and leaves
 * a floor crack; the push on pieces and limbs follows 0.1 s later. Tests therefore step once so
 * the targets have started, fire, check the immediate results, and let time pass only for
 * velocities.
 */
#include "destruction/ExplosionForce.h"

#include "platform/physics/SphereCollider.h"
#include "platform/render/GroundDecal.h"
#include "platform/sdk/Haptics.h"
#include "tests/destruction/DestructionTest.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Rigidbody;
using platform::Store;
using platform::Vector3;

class ExplosionForceTest : public testing::DestructionTest {
 protected:
  // The tag lets the tests count the cracks that were placed; the template itself is not found by
  // that search.
  GameObject* MakeCrackTemplate() {
    GameObject* crack = GameObject::CreateTemplate("FloorCrack");
    crack->SetTag("Crack");
    crack->AddComponent<platform::GroundDecal>();
    return crack;
  }
};

TEST_F(ExplosionForceTest, RadiusFollowsTheSkinTableUnlessItIsABarrelBlast) {
  // From skin 2 to 8 the radius is the skin plus 14, so 8 gives 22. Skin 9 jumps to 25 and higher
  // ones stay there, while a negative skin gets the 15 of skin 0.
  const struct {
    int skin;
    float radius;
  } table[] = {{0, 15}, {1, 15}, {2, 16}, {3, 17}, {4, 18}, {5, 19}, {6, 20}, {7, 21}, {8, 22}, {9, 25}, {12, 25}, {-4, 15}};
  for (const auto& row : table) {
    SCOPED_TRACE("skin " + std::to_string(row.skin));
    // Stored before the blasts fire, as they read it on waking. Both begin with radius 3, which is
    // not in the table, so a radius that was not replaced would show.
    Store::SetInt(ProgressKeys::kSkinCurrent, row.skin);
    ExplosionForce* blast = MakeBlast({0, 0, 0}, 3.0f);
    ExplosionForce* barrel = MakeBlast({0, 0, 0}, 3.0f, /*isTNT=*/true);
    Fire(blast);
    Fire(barrel);
    EXPECT_EQ(blast->radius, row.radius);
    EXPECT_EQ(barrel->radius, 3.0f) << "a barrel keeps its editor radius";
    EXPECT_EQ(barrel->power, 400.0f) << "and reads the bought power as well";
  }
}

TEST_F(ExplosionForceTest, EachTagGetsItsOwnTreatmentAndNothingElseIsTouched) {
  // Differs from the 400 of SetUp, so the power check below proves that the blast read the store.
  Store::SetFloat(ProgressKeys::kPower, 500.0f);
  Building house = MakeBuilding({3, 0, 0});
  Soldier soldier = MakeSoldier({-3, 0, 0});
  TNT* barrel = MakeBarrel({0, 0, 3});
  GameObject* wreck = MakeBody("Wreck", "DeadTank", {0, 0, -3}, false);
  // With gravity off and the body not kinematic, any speed it gains comes from the blast. It
  // stands at z = -3, hence the negative z expected below.
  wreck->GetComponent<Rigidbody>()->SetUseGravity(false);
  GameObject* tank = MakeBody("Tank", "Tank", {0, 0, 5});
  auto* shooter = tank->AddComponent<TankShootAtPlayer>();
  shooter->WinCoin = coin;
  shooter->DeadTank = GameObject::CreateTemplate("WreckTemplate");
  shooter->DeadTank->SetTag("DeadTank");
  // Bodies that the blast itself leaves alone: a loose piece, a limb, the floor, a dead one.
  std::vector<GameObject*> untouched;
  for (const char* tag : {"Fragment", "BodyPart", "Floor", "Dead", "Untagged"}) {
    GameObject* body = MakeBody(tag, tag, {1, 0, -1}, false);
    body->GetComponent<Rigidbody>()->SetUseGravity(false);
    untouched.push_back(body);
  }
  Step();
  ExplosionForce* blast = MakeBlast({0, 0, 0});
  Fire(blast);
  EXPECT_EQ(blast->power, 500.0f);
  EXPECT_EQ(house.fracture->CollapseOnce, 1);
  EXPECT_EQ(soldier.ragdoll->alreadyReportedHit, 1);
  EXPECT_EQ(barrel->Exploding, 1);
  EXPECT_FALSE(tank->activeSelf()) << "a live tank is destroyed";
  // The house and the soldier account for the two; the barrel, the tank and the wreck start no
  // delayed push.
  EXPECT_EQ(blast->RunningSequenceCount("DelayForce"), 2) << "one delayed push per building and per soldier";
  EXPECT_EQ(platform::Haptics::PlayCount(platform::HapticPreset::HeavyImpact), 1);
  Step(2);
  EXPECT_LT(wreck->GetComponent<Rigidbody>()->velocity().z, 0.0f) << "the wreck is thrown away from the blast";
  for (GameObject* body : untouched) {
    SCOPED_TRACE(body->tag());
    if (body->CompareTag("Fragment") || body->CompareTag("BodyPart")) continue;  // the delayed push may throw these
    EXPECT_EQ(body->GetComponent<Rigidbody>()->velocity(), Vector3(0.0f));
  }
}

TEST_F(ExplosionForceTest, ObjectsMatchOneTestAndOnlyTheirOwnRigidBodyCounts) {
  // A collider on a child of a soldier's body has no body of its own: skipped, even though it is
  // tagged; the soldier is hit once through its root.
  Soldier soldier = MakeSoldier({0, 0, 0});
  GameObject* tagged = Make("Badge", soldier.root);
  tagged->SetTag("Enemy");
  tagged->AddComponent<platform::SphereCollider>();
  // An object tagged "TNT" that also carries a ragdoll is only lit.
  TNT* barrel = MakeBarrel({1, 0, 0});
  barrel->gameObject()->AddComponent<RagdollController>();
  Step();
  Fire(MakeBlast({0, 0, 0}));
  EXPECT_EQ(EventCount("soldier killed"), 1);
  // The "TNT" tag is matched first and ends the tests for that object, so its ragdoll is never
  // told of the hit.
  EXPECT_EQ(barrel->gameObject()->GetComponent<RagdollController>()->alreadyReportedHit, 0);
  EXPECT_EQ(barrel->Exploding, 1);
}

TEST_F(ExplosionForceTest, AHitObjectWithoutItsComponentEndsTheBlastThere) {
  GameObject* crack = MakeCrackTemplate();
  // The three stand at x = 1, 2 and 3 in the order they are made, so the faulty one lies between
  // the two barrels by distance as well as by creation.
  GameObject* first = MakeBody("FirstBarrel", "TNT", {1, 0, 0});
  first->AddComponent<TNT>();
  MakeBody("Impostor", "Enemy", {2, 0, 0});  // no ragdoll
  TNT* later = MakeBarrel({3, 0, 0});
  Step();
  ExplosionForce* blast = MakeBlast({0, 0, 0});
  // The crack comes after the colliders have been treated, so its absence shows that the blast
  // ended early rather than skipping one object.
  blast->FloorCrackFx = crack;
  Fire(blast);
  EXPECT_EQ(first->GetComponent<TNT>()->Exploding, 1) << "colliders before it are treated";
  EXPECT_EQ(later->Exploding, 0) << "colliders after it get nothing";
  EXPECT_EQ(CountTagged("Crack"), 0) << "and no crack is left";
}

TEST_F(ExplosionForceTest, AnEmptyBlastStillPulsesAndLeavesTheCrackAt117) {
  GameObject* crack = MakeCrackTemplate();
  crack->transform()->SetRotation(platform::Euler({0.0f, 30.0f, 0.0f}));
  // Above, at and below 117: the crack takes x and z from the blast, but its height is fixed.
  for (const float height : {140.0f, 117.0f, 90.0f}) {
    SCOPED_TRACE(height);
    ExplosionForce* blast = MakeBlast({4, height, -7});
    blast->FloorCrackFx = crack;
    Fire(blast);
  }
  std::vector<GameObject*> cracks = GameObject::FindGameObjectsWithTag("Crack");
  ASSERT_EQ(cracks.size(), 3u);
  for (GameObject* placed : cracks) {
    EXPECT_EQ(placed->transform()->position(), Vector3(4, 117, -7));
    EXPECT_NEAR(placed->transform()->eulerAngles().y, 30.0f, 1e-3f) << "the template's own rotation";
  }
  EXPECT_EQ(platform::Haptics::PlayCount(platform::HapticPreset::HeavyImpact), 3);
  // A stored 1 turns the vibration off; with nothing stored, as in the three blasts before, it is
  // on.
  Store::SetInt(ProgressKeys::kHaptic, 1);
  Fire(MakeBlast({0, 0, 0}));
  EXPECT_EQ(platform::Haptics::PlayCount(platform::HapticPreset::HeavyImpact), 3) << "vibration off";
}

TEST_F(ExplosionForceTest, TheDelayedPushThrowsThePiecesTheCollapseJustShowed) {
  // No pieces from the builder, because the start would give them bodies of mass 10000, which a
  // push of 100 would hardly move.
  Building house = MakeBuilding({0, 0, 2}, 0);
  // A piece set up in the editor: its own light body, so the push of 100 shows.
  GameObject* piece = MakePiece(house.root, {1, 1, 0});
  piece->AddComponent<HitBlock>();
  auto* body = piece->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  piece->AddComponent<platform::BoxCollider>();
  // Hidden by hand, since the start leaves a piece with a HitBlock as it is. It is collected even
  // while inactive, and the collapse then shows it.
  piece->SetActive(false);
  Step();
  ASSERT_EQ(house.fracture->fragments.size(), 1u);
  ExplosionForce* blast = MakeBlast({0, 0, 0});
  Fire(blast);
  EXPECT_TRUE(piece->activeSelf());
  EXPECT_FALSE(house.model->activeSelf());
  Step(3);
  EXPECT_EQ(body->velocity(), Vector3(0.0f)) << "nothing before 0.1 s";
  StepSeconds(0.15f);
  // The piece is at (1, 1, 2) in the world, the house's z of 2 plus its own offset, so a push from
  // the origin drives it towards positive z and up.
  EXPECT_GT(body->velocity().z, 0.5f) << "thrown away from the centre";
  EXPECT_GT(body->velocity().y, 0.0f) << "and lifted";
}

TEST_F(ExplosionForceTest, LooseFragmentsAloneGetNoDelayedPush) {
  GameObject* loose = MakeBody("Loose", "Fragment", {0, 0, 2});
  loose->GetComponent<Rigidbody>()->SetUseGravity(false);
  Step();
  ExplosionForce* blast = MakeBlast({0, 0, 0});
  Fire(blast);
  EXPECT_EQ(blast->RunningSequenceCount("DelayForce"), 0);
  // Well past the 0.1 s delay, so a push would have shown by now. The piece is in reach, but only
  // a hit building or soldier starts one.
  StepSeconds(0.3f);
  EXPECT_TRUE(loose->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(loose->GetComponent<Rigidbody>()->velocity(), Vector3(0.0f));
}

}  // namespace
}  // namespace game
