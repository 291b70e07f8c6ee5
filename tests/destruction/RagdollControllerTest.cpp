/*
 * Checks how a soldier is prepared at start, turned into a ragdoll by a hit, and faded out
 * afterwards. At start the bones are found by name and made kinematic triggers; a blast or a
 * direct GoRag call reverses that, and the blast test also checks the payment, the coin and the
 * dropped gun. The fade then swaps materials, restarts the animators and ends with the soldier and
 * gun destroyed. The fixture's MakeSoldier supplies the bones in the same order as BodyPartNames,
 * so an index means the same bone in both.
 */
#include "destruction/RagdollController.h"

#include "flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "tests/destruction/DestructionTest.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Rigidbody;

class RagdollControllerTest : public testing::DestructionTest {};

TEST_F(RagdollControllerTest, StartFindsTheElevenBonesByExactNameAmongActiveObjects) {
  Soldier soldier = MakeSoldier({0, 0, 0});
  // A second object named like the head (the last found stays), one differing in case, one
  // inactive: only active exact names count.
  GameObject* secondHead = Make("mixamorig:Head", soldier.bones[9]);
  secondHead->AddComponent<Rigidbody>();
  secondHead->AddComponent<platform::BoxCollider>();
  GameObject* wrongCase = Make("mixamorig:head", soldier.root);
  wrongCase->AddComponent<Rigidbody>();
  wrongCase->AddComponent<platform::BoxCollider>();
  // Renaming the real forearm leaves the inactive object below as the only one with the exact
  // name, so slot 10 must stay empty.
  soldier.bones[10]->SetName("mixamorig:RightForeArmX");
  GameObject* inactive = Make("mixamorig:RightForeArm", soldier.root);
  inactive->AddComponent<Rigidbody>();
  inactive->AddComponent<platform::BoxCollider>();
  inactive->SetActive(false);
  Step();
  const RagdollController& r = *soldier.ragdoll;
  ASSERT_EQ(r.BodyPartNames.size(), 11u);
  EXPECT_EQ(r.BodyPartNames[5], "mixamorig:Spine");
  EXPECT_EQ(r.BodyPartNames[8], "mixamorig:Head");
  // The loop stops before index 10, the forearm that cannot be found, which is checked separately
  // below.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Two active objects share the head's name and the slot keeps the later one, so index 8
    // expects secondHead instead of the soldier's own bone.
    GameObject* bone = i == 8 ? secondHead : soldier.bones[static_cast<std::size_t>(i)];
    EXPECT_EQ(r.RagBodies[static_cast<std::size_t>(i)].Get(), bone->GetComponent<Rigidbody>());
    EXPECT_TRUE(bone->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(bone->GetComponent<platform::Collider>()->isTrigger());
    EXPECT_EQ(bone->tag(), "BodyPart");
  }
  EXPECT_EQ(soldier.bones[8]->tag(), "BodyPart") << "each object of the name is set up";
  EXPECT_EQ(wrongCase->tag(), "Untagged");
  EXPECT_FALSE(r.RagBodies[10]) << "the inactive forearm is not found";
  EXPECT_EQ(inactive->tag(), "Untagged");
}

TEST_F(RagdollControllerTest, GoRagMakesARagdollPaysOnceAndShowsOneCoin) {
  Soldier soldier = MakeSoldier({0, 0, 0});
  platform::Store::SetFloat(ProgressKeys::kCash, 10.0f);
  Step();
  Fire(MakeBlast({0, 0, 2}));
  ASSERT_EQ(CountTagged("Coin"), 1);
  EXPECT_EQ(GameObject::FindWithTag("Coin")->transform()->position(), soldier.bones[5]->transform()->position())
      << "at the spine";
  Step();
  // A second blast from the other side hits the same soldier. Cash goes from 10 to 11 and stays
  // there, and neither a second coin nor a second kill event may appear.
  Fire(MakeBlast({0, 0, -2}));
  EXPECT_EQ(Cash(), 11.0f) << "1 cash, once";
  EXPECT_EQ(CountTagged("Coin"), 1);
  EXPECT_TRUE(GameManager::UpdateCoinTotal);
  EXPECT_EQ(EventCount("soldier killed Soldier"), 1);
  EXPECT_EQ(soldier.root->tag(), "Dead");
  EXPECT_FALSE(soldier.root->GetComponent<platform::CapsuleCollider>()->enabled());
  EXPECT_FALSE(soldier.root->GetComponent<platform::Animator>()->enabled());
  EXPECT_EQ(soldier.gun->transform()->parent(), nullptr);
  EXPECT_FALSE(soldier.gun->GetComponent<Rigidbody>()->isKinematic());
  // The blast has to undo the whole start setup: bones that were kinematic triggers become solid
  // bodies moved by physics.
  for (GameObject* bone : soldier.bones) {
    EXPECT_FALSE(bone->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(bone->GetComponent<platform::Collider>()->isTrigger());
  }
  EXPECT_GT(soldier.bones[5]->GetComponent<Rigidbody>()->velocity().y, 20.0f) << "the spine is kicked upward";
}

TEST_F(RagdollControllerTest, TheSoldierFadesAndIsGone5_4sAfterTheHit) {
  Soldier soldier = MakeSoldier({0, 0, 0});
  // A Ref tests false once its object is destroyed, so both can still be asked after the removal,
  // when a raw pointer would dangle.
  platform::Ref<GameObject> root = soldier.root, gun = soldier.gun;
  auto* body = soldier.fade->skinnedMeshRenderer.Get();
  auto* bodyAnimator = body->GetComponent<platform::Animator>();
  Step();
  soldier.ragdoll->GoRag();
  // The checks at 3.25 and 3.35 s bracket the material swap at 3.3 s.
  StepSeconds(3.25f);
  EXPECT_TRUE(body->sharedMaterials.empty()) << "the swap waits 3.3 s";
  StepSeconds(0.1f);
  ASSERT_EQ(body->sharedMaterials.size(), 2u);
  EXPECT_EQ(body->sharedMaterials[0], soldier.fade->newMaterial1);
  EXPECT_EQ(soldier.fade->skinnedMeshRendererA->sharedMaterials[0], soldier.fade->newMaterialA);
  EXPECT_EQ(soldier.gun->GetComponent<platform::MeshRenderer>()->sharedMaterials[0], soldier.fade->GunMaterial);
  EXPECT_EQ(soldier.fade->GunPart3->sharedMaterials[0], soldier.fade->GunMaterial);
  // The animator is off right after the swap and on again by 3.45 s, so the two steps are seen
  // apart.
  EXPECT_FALSE(bodyAnimator->enabled());
  StepSeconds(0.1f);
  EXPECT_TRUE(bodyAnimator->enabled());
  EXPECT_TRUE(gun->GetComponent<platform::Animator>()->enabled());
  // This reaches 5.35 s with the soldier still there; the next 0.1 s passes the 5.4 s mark.
  StepSeconds(1.9f);
  EXPECT_TRUE(root);
  StepSeconds(0.1f);
  EXPECT_FALSE(root) << "gone 5.4 s after the hit";
  EXPECT_FALSE(gun);
}

TEST_F(RagdollControllerTest, MissingFadeMaterialsAreLoggedAndTheRestGoesOn) {
  Soldier soldier = MakeSoldier({0, 0, 0});
  // One missing reference in each of two groups: each must log its own error once, while the gun,
  // whose references are complete, still gets its material.
  soldier.fade->newMaterial2 = nullptr;
  soldier.fade->skinnedMeshRendererA = nullptr;
  platform::LogCapture log;
  // Echo is off only around the call that is expected to log errors, and the capture still counts
  // them.
  platform::Log::SetEcho(false);
  EXPECT_TRUE(soldier.fade->ChangeMaterialsNow());
  platform::Log::SetEcho(true);
  EXPECT_EQ(log.Count(platform::LogLevel::Error, "Materials or SkinnedMeshRenderer not set!"), 1);
  EXPECT_EQ(log.Count(platform::LogLevel::Error, "Materials or skinnedMeshRendererA not set!"), 1);
  EXPECT_EQ(soldier.gun->GetComponent<platform::MeshRenderer>()->sharedMaterials[0], soldier.fade->GunMaterial);
}

}  // namespace
}  // namespace game
