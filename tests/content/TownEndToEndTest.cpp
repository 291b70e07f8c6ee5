// The test town played headless as a player would, with scripted input: start, then drags that
// bring the aim marker onto a target (the finger keeps moving until the marker is there), release,
// and watch what the blast does: a rocket on a building collapses it into its pieces, rockets on
// the soldiers kill them and pay, and the level is won once no "Enemy" is left.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "destruction/AddToFracture.h"
#include "flow/GameManager.h"
#include "flow/ProgressKeys.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"
#include "tests/content/TownPlay.h"

namespace game {
namespace {

using platform::GameObject;

class TownEndToEndTest : public testing::TownPlayTest {};

TEST_F(TownEndToEndTest, ARocketBringsABuildingDownSoldiersDieAndPayAndTheLevelIsWon) {
  ASSERT_TRUE(GameManager::GameStarted);
  const std::size_t soldiers = GameObject::FindGameObjectsWithTag("Enemy").size();
  ASSERT_EQ(soldiers, 10u);

  // The house right of the middle: its front wall faces the launcher at z = 50.
  GameObject* house = nullptr;
  for (platform::Transform* child : GameObject::Find("TestTown")->transform()->children())
    if (std::abs(child->position().x - 16.0f) < 0.5f && std::abs(child->position().z - 50.0f) < 0.5f)
      house = child->gameObject();
  ASSERT_NE(house, nullptr);
  auto* fracture = house->GetComponent<AddToFracture>();
  ASSERT_GE(fracture->fragments.size(), 20u);
  ASSERT_TRUE(Shoot({16.0f, 120.0f, 50.0f}, 2.0f)) << "the aim reached the house";
  EXPECT_EQ(fracture->CollapseOnce, 1);
  EXPECT_GE(Logged("building collapsed House"), 1);
  EXPECT_FALSE(house->transform()->GetChild(0)->gameObject()->activeSelf()) << "the intact model is gone";
  int shown = 0;
  for (const auto& piece : fracture->fragments) shown += piece && piece->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, static_cast<int>(fracture->fragments.size())) << "every piece fell";

  // Then the soldiers, a group at a time, until none is left.
  for (int shot = 0; shot < 10 && GameManager::RocketsLeft > 0; ++shot) {
    std::vector<GameObject*> left = GameObject::FindGameObjectsWithTag("Enemy");
    if (left.empty()) break;
    const float cashBefore = platform::Store::GetFloat(ProgressKeys::kCash);
    const int killedBefore = Logged("soldier killed");
    ASSERT_TRUE(Shoot(left.front()->transform()->position())) << "shot " << shot;
    const int killed = Logged("soldier killed") - killedBefore;
    EXPECT_GE(killed, 1) << "the soldier aimed at died";
    const float paid = platform::Store::GetFloat(ProgressKeys::kCash) - cashBefore;
    EXPECT_GE(paid, static_cast<float>(killed)) << "1 cash a soldier (and 25 for a tank caught too)";
  }
  EXPECT_EQ(Logged("soldier killed"), 10);
  Step(2);
  EXPECT_TRUE(GameManager::LevelCompleted) << "no \"Enemy\" left: won";
  EXPECT_GE(platform::Store::GetFloat(ProgressKeys::kCash), 10.0f);
}

}  // namespace
}  // namespace game
