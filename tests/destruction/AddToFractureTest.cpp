/*
 * Checks how a building gathers and prepares its pieces at start, and how it swaps the intact
 * model for them on collapse. Each test builds a house, changes the hierarchy or the piece setup,
 * and only then steps, because the gathering runs on that first step and reads whatever is there
 * by then. Collapse() is called after the step, once the pieces are equipped and hidden.
 */
#include "destruction/AddToFracture.h"

#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "tests/destruction/DestructionTest.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Rigidbody;

class AddToFractureTest : public testing::DestructionTest {};

TEST_F(AddToFractureTest, StartCollectsNestedPiecesDepthFirstAndEquipsThem) {
  Building house = MakeBuilding({0, 0, 0}, 1);
  GameObject* floor1 = Make("Floor1", house.root);
  // Deeper hangs under Floor1 and Deep under Deeper, so nestedA sits three levels below the root's
  // child list while nestedB is directly on Floor1. Depth first gives nestedA before nestedB; a
  // level-by-level walk would give hidden, nestedB, nestedA.
  GameObject* deep = Make("Deep", Make("Deeper", floor1));
  GameObject* nestedA = MakePiece(deep, {0, 0, 0});
  GameObject* nestedB = MakePiece(floor1, {0, 0, 0});
  GameObject* hidden = MakePiece(house.root, {0, 0, 0});
  hidden->SetActive(false);
  GameObject* elsewhere = MakePiece(Make("OtherHouse"), {0, 0, 0});
  Step();
  const std::vector<GameObject*> expected{house.pieces[0], nestedA, nestedB, hidden};
  ASSERT_EQ(house.fracture->fragments.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(house.fracture->fragments[i].Get(), expected[i]) << i;
  EXPECT_EQ(elsewhere->GetComponent<HitBlock>(), nullptr) << "pieces of other hierarchies are not collected";
  for (GameObject* piece : expected) {
    EXPECT_NE(piece->GetComponent<HitBlock>(), nullptr);
    auto* body = piece->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass(), 10000.0f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(piece->activeSelf());
    auto* capsule = piece->GetComponent<platform::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    // The piece mesh is 1 x 3 x 1, so its half width is 0.5 and the radius 0.5 / 3, about 0.167.
    EXPECT_NEAR(capsule->radius(), 0.5f / 3.0f, 1e-5f) << "a third of the fitted half width of 1";
    EXPECT_EQ(capsule->direction(), 1) << "fitted along the piece's long side";
    const auto& material = piece->GetComponent<platform::MeshRenderer>()->sharedMaterials[0];
    EXPECT_TRUE(material == house.fracture->randomMat[0] || material == house.fracture->randomMat[1]);
  }
}

TEST_F(AddToFractureTest, APieceWithItsOwnHitBlockIsLeftAsTheEditorSetItUp) {
  Building house = MakeBuilding({0, 0, 0}, 0);
  GameObject* piece = MakePiece(house.root, {0, 0, 0});
  // Added before the step: a HitBlock already present makes the start skip the equipping, yet the
  // piece still enters the fragments list.
  piece->AddComponent<HitBlock>();
  const auto material = piece->GetComponent<platform::MeshRenderer>()->sharedMaterials[0];
  Step();
  EXPECT_TRUE(piece->activeSelf());
  EXPECT_EQ(piece->GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(piece->GetComponent<platform::MeshRenderer>()->sharedMaterials[0], material);
  EXPECT_EQ(house.fracture->fragments.size(), 1u);
}

TEST_F(AddToFractureTest, NoMaterialsOrNoRendererEndsTheStartAtThatPiece) {
  for (const bool noMaterials : {true, false}) {
    SCOPED_TRACE(noMaterials ? "no materials" : "no renderer");
    Building house = MakeBuilding({0, 0, 0}, 3);
    if (noMaterials) house.fracture->randomMat.clear();
    else platform::DestroyImmediate(house.pieces[1]->GetComponent<platform::MeshRenderer>());
    Step();
    // An empty material list already stops at piece 0. With only piece 1 lacking its renderer,
    // piece 0 gets through and the stop comes at 1.
    const int failing = noMaterials ? 0 : 1;
    EXPECT_FALSE(house.pieces[static_cast<std::size_t>(failing)]->activeSelf()) << "hidden before it failed";
    EXPECT_TRUE(house.pieces[2]->activeSelf()) << "the pieces after it stay as they were";
    EXPECT_EQ(house.pieces[2]->GetComponent<HitBlock>(), nullptr);
  }
}

TEST_F(AddToFractureTest, CollapseShowsThePiecesDynamicOnceAndHidesTheModel) {
  Building house = MakeBuilding({0, 0, 0}, 3);
  Building empty = MakeBuilding({30, 0, 0}, 0);
  Step();
  house.fracture->Collapse();
  empty.fracture->Collapse();
  EXPECT_FALSE(house.model->activeSelf());
  EXPECT_FALSE(empty.model->activeSelf()) << "a building without pieces still hides its model";
  for (GameObject* piece : house.pieces) {
    EXPECT_TRUE(piece->activeSelf());
    EXPECT_FALSE(piece->GetComponent<Rigidbody>()->isKinematic());
  }
  // A second collapse does nothing: what changed since stays changed.
  house.model->SetActive(true);
  // Model and piece are put back by hand to the opposite of what a collapse leaves, so a second
  // run would show.
  house.pieces[0]->SetActive(false);
  house.fracture->Collapse();
  EXPECT_TRUE(house.model->activeSelf());
  EXPECT_FALSE(house.pieces[0]->activeSelf());
  // Both roots are named "House", so the two first collapses give two lines and the repeated call
  // adds none.
  EXPECT_EQ(EventCount("building collapsed House"), 2);
}

}  // namespace
}  // namespace game
