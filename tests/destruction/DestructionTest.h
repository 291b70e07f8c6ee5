/*
 * Sets the stage for a blast test and gives it ways to read the outcome. SetUp fills the store and
 * starts the recording, the builders put together objects that have not yet started, and the test
 * normally steps once so that their start code runs before it fires a blast or calls a component
 * directly. The outcome is then read from the components, from the recorded events or by counting
 * tags. Settings a blast reads from the store must be written before Fire(), since it reads them
 * as it wakes.
 */
#pragma once
// Fixture for scene tests of blasts, buildings, ragdolls and tanks: a fresh program with an empty
// store holding the level-start defaults the blasts read, the destruction report recorded with the
// game time of each line, and builders for the small objects the tests share.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "destruction/AddToFracture.h"
#include "destruction/DestructionEvents.h"
#include "destruction/ExplosionForce.h"
#include "destruction/HitBlock.h"
#include "destruction/RagdollController.h"
#include "destruction/SwitchMaterialDravo.h"
#include "destruction/TNT.h"
#include "enemies/TankShootAtPlayer.h"
#include "flow/ProgressKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/store/Store.h"

namespace game::testing {

using platform::GameObject;
using platform::Rigidbody;
using platform::Vector3;

class DestructionTest : public platform::testing::SceneTest {
 protected:
  // One reported event. The line is the name of the kind, a space and the detail, for example
  // "building collapsed House".
  struct Event {
    std::string line;
    float time;
  };
  // Plain pointers to the parts of one building. The pieces list holds only those MakeBuilding
  // made; a piece a test adds later with MakePiece is not in it.
  struct Building {
    GameObject* root = nullptr;
    GameObject* model = nullptr;
    AddToFracture* fracture = nullptr;
    std::vector<GameObject*> pieces;
  };
  // Plain pointers to the parts of one soldier, with the bones in the order of the name table in
  // MakeSoldier, so bones[0] is the hips.
  struct Soldier {
    GameObject* root = nullptr;
    RagdollController* ragdoll = nullptr;
    SwitchMaterialDravo* fade = nullptr;
    GameObject* gun = nullptr;
    std::vector<GameObject*> bones;
  };

  void SetUp() override {
    SceneTest::SetUp();
    // Cleared before the power is written, or the 400 would be wiped again.
    platform::Store::ResetStatics();
    platform::Store::SetFloat(ProgressKeys::kPower, 400.0f);
    DestructionEvents::SetListener([this](DestructionEventKind kind, std::string_view detail) {
      events.push_back({std::string(DestructionEvents::Name(kind)) + " " + std::string(detail),
                        platform::Time::time});
    });
    // Tests give this template to the components that pay out. A template is not found by tag, so
    // counting "Coin" finds only the copies made from it.
    coin = GameObject::CreateTemplate("Coin");
    coin->SetTag("Coin");
  }
  void TearDown() override {
    SceneTest::TearDown();
    // Cleared after the scene is gone, so that anything written to the store during the teardown
    // does not reach the next test either.
    platform::Store::ResetStatics();
  }

  static float Cash() { return platform::Store::GetFloat(ProgressKeys::kCash); }

  /// An inactive blast at `at`; Fire() activates it.
  ExplosionForce* MakeBlast(const Vector3& at, float radius = 15.0f, bool isTNT = false) {
    GameObject* object = Make("Blast");
    // Switched off before the component is added, so that the position, radius and isTNT are all
    // in place when the blast wakes.
    object->SetActive(false);
    object->transform()->SetPosition(at);
    auto* blast = object->AddComponent<ExplosionForce>();
    blast->radius = radius;
    blast->isTNT = isTNT;
    return blast;
  }
  // The colliders are treated inside this call: a test may check collapsed buildings and killed
  // soldiers right after it, without a step. Only the delayed push and the resulting movement need
  // time to pass.
  static void Fire(ExplosionForce* blast) { blast->gameObject()->SetActive(true); }

  /// A rigid body with a unit box, tagged `tag`, at `at`.
  GameObject* MakeBody(std::string_view name, std::string_view tag, const Vector3& at, bool kinematic = true) {
    GameObject* object = Make(name);
    object->SetTag(tag);
    object->transform()->SetPosition(at);
    // Kinematic by default, so the object stays where it was put. A test that reads a velocity
    // caused by the blast passes false.
    object->AddComponent<Rigidbody>()->SetIsKinematic(kinematic);
    object->AddComponent<platform::BoxCollider>();
    return object;
  }

  /// A piece of a building: a small box mesh with a renderer, tagged "Fragment".
  GameObject* MakePiece(GameObject* parent, const Vector3& local) {
    GameObject* piece = Make("Piece", parent);
    piece->SetTag("Fragment");
    piece->transform()->SetLocalPosition(local);
    // Three times as tall as it is wide on purpose of the capsule checks: they expect a radius of
    // 0.5 / 3 and direction 1, so changing this size changes their numbers.
    piece->AddComponent<platform::MeshFilter>()->sharedMesh = platform::primitives::Box({1.0f, 3.0f, 1.0f});
    // This material is not in the building's randomMat, so a piece that was given a new one can be
    // told from one left alone. No body or collider is added, as the building's start has to
    // supply them.
    piece->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(platform::MakeMaterial("Plain", {1.0f, 1.0f, 1.0f, 1.0f}));
    return piece;
  }

  /// A building at `at` with its intact model first and `pieceCount` pieces beside it.
  Building MakeBuilding(const Vector3& at, int pieceCount = 3) {
    Building b;
    b.root = Make("House");
    b.root->transform()->SetPosition(at);
    b.model = Make("Intact", b.root);
    // The tag, body and collider are on the model and not on the root, which holds the
    // AddToFracture. A blast that hits the model therefore has to reach the component from a
    // child.
    b.model->SetTag("Building");
    b.model->AddComponent<Rigidbody>()->SetIsKinematic(true);
    b.model->AddComponent<platform::BoxCollider>()->SetSize({4.0f, 4.0f, 4.0f});
    // Local x runs from -1 in steps of 1, so three pieces stand at -1, 0 and 1.
    for (int i = 0; i < pieceCount; ++i) b.pieces.push_back(MakePiece(b.root, {static_cast<float>(i) - 1.0f, 1.5f, 0.0f}));
    b.fracture = b.root->AddComponent<AddToFracture>();
    // Setting the list after AddComponent is early enough, because materials are handed out on the
    // first step. A test can still clear or replace it until then.
    b.fracture->randomMat = {platform::MakeMaterial("WallA", {0.8f, 0.5f, 0.4f, 1.0f}),
                             platform::MakeMaterial("WallB", {0.7f, 0.4f, 0.3f, 1.0f})};
    return b;
  }

  /// A soldier at `at` with the eleven default bones, a gun of three parts, two fading meshes
  /// with disabled animators and the coin template.
  Soldier MakeSoldier(const Vector3& at, std::string_view name = "Soldier") {
    Soldier s;
    s.root = Make(name);
    s.root->SetTag("Enemy");
    s.root->transform()->SetPosition(at);
    s.root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    s.root->AddComponent<platform::CapsuleCollider>();
    s.root->AddComponent<platform::Animator>();
    s.ragdoll = s.root->AddComponent<RagdollController>();
    s.ragdoll->WinCoin = coin;
    // These have to match the bone names RagdollController starts with, since the builder does not
    // set its name fields.
    const char* names[] = {"mixamorig:Hips",      "mixamorig:LeftUpLeg", "mixamorig:LeftLeg", "mixamorig:RightUpLeg",
                           "mixamorig:RightLeg",  "mixamorig:Spine",     "mixamorig:LeftArm", "mixamorig:LeftForeArm",
                           "mixamorig:Head",      "mixamorig:RightArm",  "mixamorig:RightForeArm"};
    for (int i = 0; i < 11; ++i) {
      GameObject* bone = Make(names[i], s.root);
      // The bones are all direct children of the root, stacked from 0.5 for the first to 0.5 +
      // 0.15 * 10 = 2.0 for the last.
      bone->transform()->SetLocalPosition({0.0f, 0.5f + 0.15f * static_cast<float>(i), 0.0f});
      // Without gravity the limbs are not pulled down while the soldier is still standing.
      bone->AddComponent<Rigidbody>()->SetUseGravity(false);
      bone->AddComponent<platform::BoxCollider>()->SetSize(Vector3(0.2f));
      s.bones.push_back(bone);
    }
    s.gun = Make("Gun", s.root);
    s.gun->transform()->SetLocalPosition({0.3f, 1.2f, 0.3f});
    s.gun->AddComponent<Rigidbody>()->SetIsKinematic(true);
    s.gun->AddComponent<platform::MeshRenderer>();
    s.gun->AddComponent<platform::Animator>()->SetEnabled(false);
    s.ragdoll->Gun = s.gun;
    s.fade = s.root->AddComponent<SwitchMaterialDravo>();
    s.fade->TheGun = s.gun;
    GameObject* parts[3];
    for (int i = 0; i < 3; ++i) {
      parts[i] = Make("GunPart", s.gun);
      parts[i]->AddComponent<platform::MeshRenderer>();
    }
    s.fade->GunPart1 = parts[0]->GetComponent<platform::MeshRenderer>();
    s.fade->GunPart2 = parts[1]->GetComponent<platform::MeshRenderer>();
    s.fade->GunPart3 = parts[2]->GetComponent<platform::MeshRenderer>();
    GameObject* body = Make("Body", s.root);
    s.fade->skinnedMeshRenderer = body->AddComponent<platform::SkinnedMeshRenderer>();
    body->AddComponent<platform::Animator>()->SetEnabled(false);
    GameObject* helmet = Make("Helmet", s.root);
    s.fade->skinnedMeshRendererA = helmet->AddComponent<platform::SkinnedMeshRenderer>();
    helmet->AddComponent<platform::Animator>()->SetEnabled(false);
    // Four separately named materials, so a test can see which one ended up on which mesh.
    s.fade->newMaterial1 = platform::MakeMaterial("Fade1", {1, 1, 1, 1});
    s.fade->newMaterial2 = platform::MakeMaterial("Fade2", {1, 1, 1, 1});
    s.fade->newMaterialA = platform::MakeMaterial("FadeA", {1, 1, 1, 1});
    s.fade->GunMaterial = platform::MakeMaterial("FadeGun", {1, 1, 1, 1});
    return s;
  }

  /// A kinematic barrel tagged "TNT" with its blast of `radius` as an inactive child.
  TNT* MakeBarrel(const Vector3& at, float radius = 5.0f, std::string_view name = "Barrel") {
    GameObject* barrel = MakeBody(name, "TNT", at);
    auto* tnt = barrel->AddComponent<TNT>();
    GameObject* fx = Make("BarrelBlast", barrel);
    // Inactive before the blast component is added, for the same reason as in MakeBlast: it must
    // not go off while the barrel is being built.
    fx->SetActive(false);
    auto* blast = fx->AddComponent<ExplosionForce>();
    // Marks it as a barrel blast, which keeps the radius set here instead of taking the one that
    // belongs to the current skin.
    blast->isTNT = true;
    blast->radius = radius;
    tnt->ExplodeFx = fx;
    return tnt;
  }

  /// Live, active objects with this tag.
  static int CountTagged(std::string_view tag) {
    return static_cast<int>(GameObject::FindGameObjectsWithTag(tag).size());
  }

  // Matches only at the start of a line: "soldier killed" counts the soldiers of any name, while
  // "building collapsed House" would also count a building named "House2".
  int EventCount(std::string_view prefix) const {
    int count = 0;
    for (const Event& e : events)
      if (e.line.rfind(prefix, 0) == 0) ++count;
    return count;
  }

  GameObject* coin = nullptr;  ///< coin effect template
  std::vector<Event> events;   ///< the destruction report
};

}  // namespace game::testing
