/*
 * Checks that a component releases the children on its list from their parents on the first step,
 * without moving them in the world. The list is filled before that step, and children not on it
 * stay.
 */
#include "destruction/DropChild.h"

#include "tests/destruction/DestructionTest.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vector3;

class DropChildTest : public testing::DestructionTest {};

TEST_F(DropChildTest, ListedChildrenLeaveTheirParentsInOrderKeepingTheirWorldPose) {
  GameObject* holder = Make("Holder");
  holder->transform()->SetPositionAndRotation({3, 4, 5}, platform::Euler({0, 90, 0}));
  GameObject* a = Make("A", holder);
  a->transform()->SetLocalPosition({1, 0, 0});
  GameObject* b = Make("B", Make("Inner", holder));
  GameObject* kept = Make("Kept", holder);
  // Read while A still hangs on the moved and turned holder. Had A kept its local pose instead, it
  // would end at (1, 0, 0) with no turn rather than here at 90 degrees.
  const Vector3 aAt = a->transform()->position();
  auto* drop = holder->AddComponent<DropChild>();
  drop->TheChildren = {a, b};
  Step();
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_EQ(b->transform()->parent(), nullptr);
  EXPECT_EQ(kept->transform()->parent(), holder->transform());
  EXPECT_LT(glm::length(a->transform()->position() - aAt), 1e-5f);
  EXPECT_NEAR(a->transform()->eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(DropChildTest, AnEmptyEntryEndsTheDropThere) {
  GameObject* holder = Make("Holder");
  GameObject* gone = Make("Gone", holder);
  GameObject* after = Make("After", holder);
  auto* drop = holder->AddComponent<DropChild>();
  drop->TheChildren = {gone, after};
  // Destroying the child after it was listed leaves an empty first entry, so the drop stops before
  // it gets to "After".
  platform::DestroyImmediate(gone);
  Step();
  EXPECT_EQ(after->transform()->parent(), holder->transform());
}

}  // namespace
}  // namespace game
