/*
 * Steps simulated time to check the countdown that moves a loose piece to layer 7 and then removes
 * it. The helpers build a piece carrying HitBlock and a floor for it to land on. Falling starts a
 * long countdown and a floor contact adds a shorter one beside it, so the tests look just before
 * and just after each expected moment.
 */
#include "destruction/HitBlock.h"

#include "platform/physics/BoxCollider.h"
#include "tests/destruction/DestructionTest.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Rigidbody;
using platform::Vector3;

class HitBlockTest : public testing::DestructionTest {
 protected:
  GameObject* MakeFallingPiece(const Vector3& at, bool gravity) {
    GameObject* piece = MakeBody("Piece", "Fragment", at, false);
    piece->GetComponent<Rigidbody>()->SetUseGravity(gravity);
    piece->AddComponent<HitBlock>();
    return piece;
  }
  GameObject* MakeFloor() {
    GameObject* floor = Make("Floor");
    floor->SetTag("Floor");
    // The box is 10 high and centred at y = -5, which puts its top at y = 0.
    floor->transform()->SetPosition({0, -5, 0});
    floor->AddComponent<platform::BoxCollider>()->SetSize({100, 10, 100});
    return floor;
  }
};

TEST_F(HitBlockTest, AFallingPieceGoesToLayer7After6sAndIsGoneASecondLater) {
  platform::Ref<GameObject> piece = MakeFallingPiece({0, 50, 0}, /*gravity=*/false);
  const float start = platform::Time::time;
  // The checks fall at 5.95, 6.05, 6.95 and 7.1 s, bracketing the layer change at 6 s and the
  // removal at 7 s.
  StepSeconds(5.95f);
  EXPECT_EQ(piece->layer(), 0);
  StepSeconds(0.1f);
  EXPECT_EQ(piece->layer(), 7);
  EXPECT_NEAR(platform::Time::time - start, 6.0f, 0.1f);
  StepSeconds(0.9f);
  EXPECT_TRUE(piece);
  StepSeconds(0.15f);
  EXPECT_FALSE(piece) << "destroyed 1 s after the layer change";
}

TEST_F(HitBlockTest, EachFloorContactStartsAShorterCountdownTheFirstToEndWins) {
  MakeFloor();
  platform::Ref<GameObject> piece = MakeFallingPiece({0, 0.6f, 0}, true);
  auto* hit = piece->GetComponent<HitBlock>();
  float landed = -1.0f;
  for (int i = 0; i < 60 && landed < 0.0f; ++i) {
    Step();
    // One sequence already runs because the piece is falling, so a count of 2 marks the contact.
    if (hit->RunningSequenceCount("DelayShrink") == 2) landed = platform::Time::time;
  }
  ASSERT_GT(landed, 0.0f) << "the floor contact started a second countdown";
  // Looking at 1.15 and 1.25 s brackets a layer change about 1.2 s after the contact, long before
  // the 6 s countdown could end.
  StepSeconds(1.15f);
  EXPECT_EQ(piece->layer(), 0);
  StepSeconds(0.1f);
  EXPECT_EQ(piece->layer(), 7);
  StepSeconds(1.05f);
  EXPECT_FALSE(piece) << "about 2.2 s after the contact";
}

TEST_F(HitBlockTest, AKinematicPieceOrOneWithoutABodyNeverCounts) {
  GameObject* still = MakeFallingPiece({0, 5, 0}, false);
  still->GetComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* bare = Make("Bare");
  bare->AddComponent<HitBlock>();
  StepSeconds(0.5f);
  EXPECT_EQ(still->GetComponent<HitBlock>()->StartedOnce, 0);
  EXPECT_EQ(bare->GetComponent<HitBlock>()->StartedOnce, 0);
  // Clearing the flag lets the same piece start its count within two steps.
  still->GetComponent<Rigidbody>()->SetIsKinematic(false);
  Step(2);
  EXPECT_EQ(still->GetComponent<HitBlock>()->StartedOnce, 1);
}

}  // namespace
}  // namespace game
