// The destruction content as the game scene builds it: buildings cut once per run with a fixed
// seed, the vanishing layer, the soldier's rig and fade, the barrel, the tank and its rocket.

#include <gtest/gtest.h>

#include "content/Barrels.h"
#include "content/Buildings.h"
#include "content/Effects.h"
#include "content/PhysicsLayers.h"
#include "content/RocketBlasts.h"
#include "content/RocketTemplates.h"
#include "content/Soldiers.h"
#include "content/Tanks.h"
#include "destruction/AddToFracture.h"
#include "destruction/ExplosionForce.h"
#include "destruction/HitBlock.h"
#include "destruction/RagdollController.h"
#include "destruction/SwitchMaterialDravo.h"
#include "destruction/TNT.h"
#include "fracture/MeshMeasures.h"
#include "enemies/TankShootAtPlayer.h"
#include "flow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/MeshFilter.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/store/Store.h"
#include "weapons/ClusterBomb.h"
#include "weapons/RocketToDestination.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Rigidbody;
using platform::Vector3;

// Loads no scene. Each test builds just the templates and objects it needs through the content
// functions.
class DestructionContentTest : public platform::testing::SceneTest {
 protected:
  // Tests here write and read saved values such as Power and Cash, so the store is emptied once
  // the scene is gone. The exact sum of 25 in the barrel test relies on starting from nothing.
  void TearDown() override {
    SceneTest::TearDown();
    platform::Store::ResetStatics();
  }
  // Builds ground whose top is at height 0. The layers are configured last, when the tagged floor
  // already exists, and this function never sets the floor's layer itself.
  GameObject* MakeFloor() {
    GameObject* floor = Make("Floor");
    floor->SetTag("Floor");
    floor->transform()->SetPosition({0, -5, 0});
    // The box is 10 high and centred at -5, so its upper face is at -5 + 5 = 0.
    floor->AddComponent<platform::BoxCollider>()->SetSize({200, 10, 200});
    content::ConfigurePhysicsLayers();
    return floor;
  }
};

// Covers the cutting, its cache and the built object in one go, because the random stream has to
// be watched across all of them.
TEST_F(DestructionContentTest, EachTypeAndHeightIsCutOnceInto30To60ClosedPiecesWithoutTouchingTheGameStream) {
  platform::Random::InitState(1234);
  // Learns the first number that seed 1234 gives. The draw uses it up, so the generator is seeded
  // again afterwards, and the same number must still be next after all the cutting.
  const float expected = [] {
    platform::Random::InitState(1234);
    return platform::Random::Value();
  }();
  platform::Random::InitState(1234);
  for (auto type : {content::BuildingType::House, content::BuildingType::Flats, content::BuildingType::Tower,
                    content::BuildingType::Shed}) {
    // The result is taken by reference so that its address can be compared. An equal address on a
    // second call shows that the cut was kept and not made again.
    const content::BuildingCut& cut = content::CutBuilding(type);
    EXPECT_GE(cut.pieces.size(), 30u);
    EXPECT_LE(cut.pieces.size(), 60u);
    EXPECT_EQ(&content::CutBuilding(type), &cut) << "the same meshes on a later load";
    for (const auto& piece : cut.pieces) {
      // The order of the two parts matters. The second one gets the second material, which the end
      // of this test expects to be the cut face.
      ASSERT_EQ(piece->SubMeshCount(), 2) << "surface and cut face";
      EXPECT_LT(glm::length(piece->GetBounds().center), 1e-3f) << "centred on its own origin";
    }
  }
  // A height of its own is a cut of its own, made once, closed, its model storeys taller; the
  // usual height (0 or out of range) is the plain cut.
  const content::BuildingCut& tall = content::CutBuilding(content::BuildingType::Tower, 14);
  // Pointer comparisons again: the same height gives the same cut, a different height a different
  // one.
  EXPECT_EQ(&content::CutBuilding(content::BuildingType::Tower, 14), &tall);
  EXPECT_NE(&tall, &content::CutBuilding(content::BuildingType::Tower));
  // Asking for 8 storeys gives the plain tower, so that is its usual height. Asking for 40 falls
  // back to the same cut instead of building a taller one.
  EXPECT_EQ(&content::CutBuilding(content::BuildingType::Tower, 8), &content::CutBuilding(content::BuildingType::Tower));
  EXPECT_EQ(&content::CutBuilding(content::BuildingType::Tower, 40), &content::CutBuilding(content::BuildingType::Tower));
  // Fourteen storeys of 3.25 make 45.5. The house below has three storeys of 3.5 and another 3.5
  // on top, 14 in all.
  EXPECT_NEAR(tall.intact->GetBounds().size().y, 14 * 3.25f, 1e-3f);
  EXPECT_NEAR(content::CutBuilding(content::BuildingType::House, 3).intact->GetBounds().size().y, 3 * 3.5f + 3.5f, 1e-3f);
  // A mesh that is not closed has no clear inside, so both the whole model and its pieces are
  // checked.
  EXPECT_TRUE(fracture::MeshMeasures::IsClosed(*tall.intact));
  EXPECT_TRUE(fracture::MeshMeasures::IsClosed(*content::CutBuilding(content::BuildingType::Flats, 8).intact));
  EXPECT_GE(tall.pieces.size(), 30u);
  for (const auto& piece : tall.pieces) EXPECT_TRUE(fracture::MeshMeasures::IsClosed(*piece));
  // The last argument is the number of storeys, so this building must use the tall cut from above.
  GameObject* tower = content::BuildBuilding(content::BuildingType::Tower, {30, 0, 0}, 0.0f, 0, 14);
  EXPECT_EQ(tower->transform()->GetChild(0)->gameObject()->GetComponent<platform::MeshFilter>()->sharedMesh, tall.intact);
  // The first child shows the whole building and each piece has a child after it. Code that walks
  // the children by index depends on this order.
  EXPECT_EQ(tower->transform()->childCount(), 1 + static_cast<int>(tall.pieces.size()));
  // This is the first draw since the last seeding. A single extra draw anywhere in the cutting or
  // building would have moved the stream on and given another number.
  EXPECT_EQ(platform::Random::Value(), expected) << "the cut's fixed seed leaves the game's stream alone";

  GameObject* building = content::BuildBuilding(content::BuildingType::House, {0, 0, 0}, 0.0f, 1);
  // A frame runs before the fracture component's lists are read.
  Step();
  auto* fracture = building->GetComponent<AddToFracture>();
  EXPECT_EQ(building->transform()->GetChild(0)->gameObject()->tag(), "Building");
  EXPECT_EQ(fracture->fragments.size(), content::CutBuilding(content::BuildingType::House).pieces.size());
  EXPECT_EQ(fracture->randomMat.size(), 3u);
  EXPECT_EQ(fracture->fragments[0]->GetComponent<platform::MeshRenderer>()->sharedMaterials[1]->name, "cut_face");
}

// Checks the layer table first and then the same rule with falling bodies, so a table that is set
// but has no effect is also noticed.
TEST_F(DestructionContentTest, TheVanishingLayerMeetsOnlyTheFloor) {
  GameObject* floor = MakeFloor();
  EXPECT_EQ(floor->layer(), content::kFloorLayer);
  // All 32 layers are tried, the vanishing layer itself included, so vanishing pieces also pass
  // through each other.
  for (int layer = 0; layer < 32; ++layer)
    EXPECT_EQ(platform::Physics::GetIgnoreLayerCollision(content::kVanishingLayer, layer), layer != content::kFloorLayer)
        << layer;
  // A vanishing piece falls through a standing piece and lands on the floor.
  GameObject* below = Make("Below");
  // This block fills heights 0 to 2. A piece stopped by it would rest near 2.5, while one that
  // passes through it rests on the floor at 0.5.
  below->transform()->SetPosition({0, 1, 0});
  below->AddComponent<platform::BoxCollider>()->SetSize({2, 2, 2});
  GameObject* piece = Make("Piece");
  // The layer comes from HitBlock here, while the table above was checked with the content
  // constant, so the drop depends on the two agreeing.
  piece->SetLayer(HitBlock::kVanishingLayer);
  piece->transform()->SetPosition({0, 4, 0});
  piece->AddComponent<Rigidbody>();
  piece->AddComponent<platform::BoxCollider>();
  StepSeconds(2.0f);
  EXPECT_NEAR(piece->transform()->position().y, 0.5f, 0.1f);
}

// Follows one copy of the soldier from standing, through the hit, to its removal. The times used
// depend on each other and on the fade's length.
TEST_F(DestructionContentTest, ASoldierCopyHasItsOwnJointedBonesAndFadesOut) {
  MakeFloor();
  GameObject* coin = content::BuildCoinTemplate();
  GameObject* soldierTemplate = content::BuildSoldierTemplate(coin);
  // Held by a Ref and not a plain pointer, because the object is destroyed during the test and the
  // last line asks whether it is gone.
  platform::Ref<GameObject> soldier = Instantiate(*soldierTemplate, {0, 0, 0}, platform::Quaternion(1, 0, 0, 0));
  Step();
  auto* ragdoll = soldier->GetComponent<RagdollController>();
  auto* fade = soldier->GetComponent<SwitchMaterialDravo>();
  float mass = 0.0f;
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    Rigidbody* bone = ragdoll->RagBodies[static_cast<std::size_t>(i)].Get();
    ASSERT_NE(bone, nullptr) << "every default bone name is on the rig";
    EXPECT_EQ(bone->transform()->root(), soldier->transform()) << "the copy's own bone";
    EXPECT_TRUE(bone->isKinematic());
    mass += bone->mass();
    auto* joint = bone->GetComponent<platform::CharacterJoint>();
    // Body 0 is the root of the chain. Without this branch the joint checks below would fail on a
    // bone that is meant to have none.
    if (i == 0) {
      EXPECT_EQ(joint, nullptr) << "the hips hang on nothing";
      continue;
    }
    ASSERT_NE(joint, nullptr);
    // Each joint must hold on to the body of the bone's direct parent. A copy whose joints still
    // led to the template's bones would fail here.
    EXPECT_EQ(joint->connectedBody.Get(), bone->transform()->parent()->gameObject()->GetComponent<Rigidbody>());
    // The limits must leave a real range to twist in, with the lower one below the upper.
    EXPECT_LT(joint->lowTwistLimit, joint->highTwistLimit);
  }
  // The sum over all eleven bodies, so shifting weight from one bone to another is fine but
  // changing the total is not.
  EXPECT_NEAR(mass, 73.0f, 1.0f);
  EXPECT_EQ(fade->TheGun.Get(), ragdoll->Gun.Get());
  EXPECT_EQ(fade->skinnedMeshRenderer->transform()->root(), soldier->transform());

  auto* body = fade->skinnedMeshRenderer.Get();
  ragdoll->GoRag();
  // No frame has run since the call, so the soldier stops counting as an enemy at once and not
  // when the body disappears.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 0u);
  // 4.4 seconds after the hit. The body is due to go at 5.4, one second later, and the colour must
  // by now be partly transparent.
  StepSeconds(3.3f + 0.1f + 1.0f);
  // Looks up the colour set for the first material slot, which is null as long as nothing has
  // coloured it.
  const platform::Vector4* colour = body->colorOverride.Find(0);
  ASSERT_NE(colour, nullptr) << "the fade clip colours the body";
  EXPECT_GT(colour->a, 0.1f);
  EXPECT_LT(colour->a, 0.9f) << "halfway out";
  EXPECT_EQ(body->sharedMaterials[0], fade->newMaterial1);
  EXPECT_LT(soldier->GetComponent<RagdollController>()->RagBodies[5]->transform()->position().y, 1.2f) << "down";
  // Brings the time to 5.5 seconds, just past the 5.4 at which the soldier is removed.
  StepSeconds(1.1f);
  EXPECT_FALSE(soldier) << "gone 5.4 s after the hit";
}

// One explosion is followed through its whole chain: the barrel's blast, the destroyed tank, the
// money, the coin and the crack in the floor.
TEST_F(DestructionContentTest, BarrelTankAndTheirEffects) {
  MakeFloor();
  platform::Store::SetFloat("Power", 400.0f);
  GameObject* coin = content::BuildCoinTemplate();
  GameObject* crack = content::BuildFloorCrackTemplate(4.0f);
  GameObject* barrel = Instantiate(*content::BuildBarrelTemplate(crack), {0, 0, 0}, platform::Quaternion(1, 0, 0, 0));
  // The tank stands 4 away from the barrel along z, and the test needs the blast to cover that
  // distance.
  GameObject* tank = Instantiate(*content::BuildTankTemplate(coin), {0, 0, 4}, platform::Quaternion(1, 0, 0, 0));
  Step();
  EXPECT_EQ(barrel->tag(), "TNT");
  EXPECT_TRUE(barrel->GetComponent<Rigidbody>()->isKinematic());
  GameObject* fx = barrel->GetComponent<TNT>()->ExplodeFx.Get();
  ASSERT_NE(fx, nullptr);
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_EQ(fx->transform()->parent(), barrel->transform()) << "the copy's own blast";
  EXPECT_TRUE(fx->GetComponent<ExplosionForce>()->isTNT);
  // The barrel's radius is a fixed constant, unlike a rocket's, whose size depends on the skin.
  EXPECT_EQ(fx->GetComponent<ExplosionForce>()->radius, content::kBarrelBlastRadius);
  EXPECT_EQ(tank->GetComponents<platform::Collider>().size(), 1u) << "one collider: a blast finds the tank once";

  barrel->GetComponent<TNT>()->ExplodeTNT();
  StepSeconds(0.4f);
  EXPECT_FALSE(tank->activeSelf()) << "the barrel's blast reached the tank";
  // The store held no cash before, so this is the reward for exactly one tank. Being paid twice
  // would show as 50.
  EXPECT_EQ(platform::Store::GetFloat("Cash"), 25.0f);
  // The live tank is only switched off, and exactly one wreck must take its place.
  ASSERT_EQ(GameObject::FindGameObjectsWithTag("DeadTank").size(), 1u);
  EXPECT_NE(GameObject::FindWithTag("DeadTank")->GetComponent<Rigidbody>(), nullptr);
  EXPECT_NE(GameObject::Find("FloorCrack"), nullptr);
  EXPECT_NE(GameObject::Find("WinCoin"), nullptr);
  // Now 1.6 seconds after the explosion.
  StepSeconds(1.2f);
  EXPECT_EQ(GameObject::Find("WinCoin"), nullptr) << "the coin is gone after its pop";
  // Altogether 13.6 seconds after the explosion, so the crack may stay much longer than the coin.
  StepSeconds(12.0f);
  EXPECT_EQ(GameObject::Find("FloorCrack"), nullptr) << "the crack faded away";
}

TEST_F(DestructionContentTest, ATankRocketFliesOnAndIsGoneAfterAFewSeconds) {
  // Set by hand because no scene and no tap start the game here, and it comes before the tank is
  // made.
  GameManager::GameStarted = true;
  Instantiate(*content::BuildTankTemplate(content::BuildCoinTemplate()), {0, 0, 0},
                                 platform::Euler({0, 180, 0}));
  // Slightly more than the 7 seconds within which a shot is expected.
  StepSeconds(7.1f);
  GameObject* rocket = GameObject::Find("TankRocket");
  ASSERT_NE(rocket, nullptr) << "a turn fired within 7 s";
  // Remembers this very rocket. Searching by name again later could find a newer one with the same
  // name.
  platform::Ref<GameObject> first = rocket;
  // A half turn makes the tank face along negative z. A value below -0.9 allows the rocket to
  // point up to about 25 degrees away from that.
  EXPECT_LT(rocket->transform()->forward().z, -0.9f) << "toward the launcher";
  StepSeconds(4.1f);
  EXPECT_FALSE(first);
}

// The blasts are added to finished templates in a separate step, and this checks that the step
// reaches both rockets and the bomblets.
TEST_F(DestructionContentTest, EveryImpactEffectAndBombletCarriesABlastWithItsCrack) {
  const content::RocketTemplates rockets = content::BuildRocketTemplates();
  GameObject* crack = content::BuildFloorCrackTemplate(content::kRocketCrackSize);
  content::AddRocketBlasts(rockets, crack);
  for (GameObject* rocket : {rockets.rocket, rockets.splitRocket}) {
    const auto& effects = rocket->GetComponent<RocketToDestination>()->ExplosionFx;
    ASSERT_EQ(effects.size(), 4u);
    for (const auto& effect : effects) {
      auto* blast = effect->GetComponent<ExplosionForce>();
      ASSERT_NE(blast, nullptr) << effect->name();
      // All effects share the one crack template that was passed in.
      EXPECT_EQ(blast->FloorCrackFx.Get(), crack);
      EXPECT_FALSE(blast->isTNT) << "sized by the skin";
      // Adding the blast must leave the effect switched off, since an active one could go off on
      // the template itself.
      EXPECT_FALSE(effect->activeSelf());
    }
  }
  int bomblets = 0;
  // Looks only at direct children and skips those that are not bomblets.
  for (platform::Transform* child : rockets.cluster->transform()->children()) {
    auto* bomb = child->gameObject()->GetComponent<ClusterBomb>();
    if (bomb == nullptr) continue;
    ++bomblets;
    EXPECT_NE(bomb->ExplodeFX->GetComponent<ExplosionForce>(), nullptr);
    // With continuous collision the path between two physics steps is tested too, so a fast
    // bomblet does not jump through something thin.
    EXPECT_TRUE(child->gameObject()->GetComponent<Rigidbody>()->continuousCollision());
  }
  // Without this the test would pass if no bomblet had been found at all.
  EXPECT_GT(bomblets, 0);
}

}  // namespace
}  // namespace game
