// The aim marker: where the line of sight meets the level, and the last-men count around it.

#include "tests/weapons/WeaponsTest.h"
#include "weapons/RaycastAndMoveSphere.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vector3;
using testing::WeaponsTest;

class AimMarkerTest : public WeaponsTest {
 protected:
  void SetUp() override {
    WeaponsTest::SetUp();
    camera = Make("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0.0f, 10.0f, -10.0f});
    camera->transform()->SetRotation(platform::Euler({45.0f, 0.0f, 0.0f}));  // looks at (0, 0, 0)
    marker = Make("AimMarker");
    marker->transform()->SetPosition({50.0f, 50.0f, 50.0f});
    aim = Make("AimRig")->AddComponent<RaycastAndMoveSphere>();
    aim->sphereToMove = marker;
    aim->raycastLayers = 1 << 0;
  }
  GameObject* Enemy(const Vector3& at, int colliders = 1) {
    GameObject* enemy = Make("Soldier");
    enemy->SetTag("Enemy");
    enemy->transform()->SetPosition(at);
    for (int i = 0; i < colliders; ++i) enemy->AddComponent<platform::BoxCollider>();
    return enemy;
  }

  GameObject* camera = nullptr;
  GameObject* marker = nullptr;
  RaycastAndMoveSphere* aim = nullptr;
};

TEST_F(AimMarkerTest, MarkerSitsWhereTheLineOfSightMeetsTheGround) {
  MakeGround();
  Step();
  EXPECT_LT(glm::length(marker->transform()->position() - Vector3(0.0f)), 1e-3f);
  // Tilted 20 degrees further down about the world X axis: the ground is hit nearer.
  aim->verticalRotation = 20.0f;
  Step();
  const Vector3 at = marker->transform()->position();
  EXPECT_NEAR(at.y, 0.0f, 1e-3f);
  EXPECT_NEAR(at.z, -10.0f + 10.0f / std::tan(glm::radians(65.0f)), 1e-2f);
}

TEST_F(AimMarkerTest, RayOnAnotherLayerOrIntoTheSkyLeavesTheMarkerAndCountsAroundTheOrigin) {
  GameObject* ground = MakeGround();
  ground->SetLayer(3);  // not in the aim's mask
  GameObject* enemy = Enemy({1.0f, 1.0f, 0.0f});
  enemy->SetLayer(3);
  Step();
  EXPECT_EQ(marker->transform()->position(), Vector3(50.0f, 50.0f, 50.0f));
  EXPECT_EQ(aim->count, 1) << "colliders on every layer count";
  EXPECT_TRUE(GameManager::LastMen);
}

TEST_F(AimMarkerTest, LastMenCountsEnemyCollidersAroundTheMarker) {
  MakeGround();
  struct Case {
    int collidersOfNear;
    Vector3 far;
    bool lastMen;
    int count;
  };
  const Case cases[] = {
      {1, {3.0f, 0.5f, 2.0f}, true, 2},    // both inside the radius
      {1, {30.0f, 0.5f, 0.0f}, false, 1},  // one of two far away
      {2, {30.0f, 0.5f, 0.0f}, true, 2},   // two colliders on one enemy count twice
  };
  for (const Case& c : cases) {
    GameManager::LastMen = false;
    GameObject* near = Enemy({0.0f, 0.5f, 0.0f}, c.collidersOfNear);
    GameObject* far = Enemy(c.far);
    Step();
    EXPECT_EQ(aim->count, c.count);
    EXPECT_EQ(GameManager::LastMen, c.lastMen) << c.collidersOfNear;
    platform::DestroyImmediate(near);
    platform::DestroyImmediate(far);
  }
  // Never cleared here: the enemies leaving the marker keep it set.
  GameManager::LastMen = true;
  Enemy({80.0f, 0.5f, 0.0f});
  Step();
  EXPECT_TRUE(GameManager::LastMen);
}

}  // namespace
}  // namespace game
