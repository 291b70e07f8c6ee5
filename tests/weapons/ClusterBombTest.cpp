// The game's cluster of bomblets, as the content builds it: thrown out in a ring, each bursts on
// the ground and leaves its smoke trail behind.

#include "content/RocketTemplates.h"
#include "platform/core/Time.h"
#include "tests/weapons/WeaponsTest.h"
#include "weapons/ClusterBomb.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vector3;
using testing::WeaponsTest;

class ClusterBombTest : public WeaponsTest {};

TEST_F(ClusterBombTest, BombletsFanOutAndEachBurstsOnTheGroundLeavingItsTrail) {
  MakeGround(117.0f);
  // A tank roof under the drop point: bomblets pass it as rockets do.
  GameObject* tank = Make("Tank");
  tank->SetTag("Tank");
  tank->transform()->SetPosition({0.0f, 125.0f, 0.0f});
  tank->AddComponent<platform::BoxCollider>()->SetSize({30.0f, 1.0f, 30.0f});
  GameManager::SpecialRockets = 2;
  ShootController::RocketInPlay = ShootController::ReadyToFire = true;

  const content::RocketTemplates templates = content::BuildRocketTemplates();
  const Vector3 drop(0.0f, 140.0f, 0.0f);
  GameObject* cluster = platform::Instantiate(*templates.cluster, drop, templates.cluster->transform()->rotation());
  std::vector<ClusterBomb*> bomblets = cluster->GetComponentsInChildren<ClusterBomb>();
  ASSERT_GE(bomblets.size(), 6u);
  std::vector<platform::Ref<GameObject>> effects, trails;
  for (ClusterBomb* bomb : bomblets) {
    effects.emplace_back(bomb->ExplodeFX);
    trails.emplace_back(bomb->SmokeTrail);
  }
  Step(2);
  for (ClusterBomb* bomb : bomblets) EXPECT_EQ(bomb->transform()->parent(), nullptr) << "each leaves its group";

  ASSERT_TRUE(StepUntil([&] {
    for (const auto& effect : effects)
      if (!effect->activeSelf()) return false;
    return true;
  }, 300)) << "every bomblet bursts within 5 s";
  for (size_t i = 0; i < effects.size(); ++i) {
    const Vector3 at = effects[i]->transform()->position();
    EXPECT_NEAR(at.y, 117.0f, 1.5f) << "on the ground, not on the tank";
    EXPECT_GT(glm::length(Vector3(at.x, 0.0f, at.z)), 5.0f) << "thrown out from the drop point";
    EXPECT_EQ(effects[i]->transform()->parent(), nullptr);
    ASSERT_TRUE(trails[i]) << "the trail outlives its bomblet";
    EXPECT_EQ(trails[i]->transform()->parent(), nullptr);
  }
  EXPECT_EQ(std::count(shots.begin(), shots.end(), "impact Floor (bomblet)"), static_cast<long>(bomblets.size()));
  EXPECT_EQ(GameManager::SpecialRockets, 2);
  EXPECT_TRUE(ShootController::RocketInPlay) << "bomblets never end the shot";
  EXPECT_TRUE(ShootController::ReadyToFire);

  // Trails fade out and the effects end by their own means.
  StepSeconds(4.0f);
  for (size_t i = 0; i < effects.size(); ++i) {
    EXPECT_FALSE(effects[i]);
    EXPECT_FALSE(trails[i]);
  }
}

}  // namespace
}  // namespace game
