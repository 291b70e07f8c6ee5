/*
 * Checks what a tank leaves behind when it is killed and when its shooting cycle fires rockets.
 * MakeTank fills in the muzzle and the templates, and the templates' tags let the tests count the
 * spawned copies. Shooting depends on GameManager::GameStarted, while the cycle itself runs from
 * the first frame.
 */
#include "enemies/TankShootAtPlayer.h"

#include "enemies/TankRocket.h"
#include "flow/GameManager.h"
#include "tests/destruction/DestructionTest.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vector3;

class TankShootAtPlayerTest : public testing::DestructionTest {
 protected:
  TankShootAtPlayer* MakeTank(const Vector3& at) {
    GameObject* tank = MakeBody("Tank", "Tank", at);
    auto* shooter = tank->AddComponent<TankShootAtPlayer>();
    GameObject* muzzle = Make("Muzzle", tank);
    muzzle->transform()->SetLocalPosition({0, 1, 2});
    shooter->ShootFrom = muzzle;
    shooter->TankRocket = GameObject::CreateTemplate("TankRocket");
    shooter->TankRocket->SetTag("TankRocket");
    shooter->TankRocket->AddComponent<TankRocket>();
    shooter->DeadTank = GameObject::CreateTemplate("Wreck");
    shooter->DeadTank->SetTag("DeadTank");
    shooter->WinCoin = coin;
    return shooter;
  }
};

TEST_F(TankShootAtPlayerTest, KillTankPaysAndSpawnsOnEveryCall) {
  TankShootAtPlayer* tank = MakeTank({5, 0, 0});
  tank->transform()->SetRotation(platform::Euler({0, 90, 0}));
  Step();
  tank->KillTank();
  EXPECT_EQ(Cash(), 25.0f);
  EXPECT_TRUE(GameManager::UpdateCoinTotal);
  EXPECT_FALSE(tank->gameObject()->activeSelf());
  ASSERT_EQ(CountTagged("DeadTank"), 1);
  GameObject* wreck = GameObject::FindWithTag("DeadTank");
  EXPECT_EQ(wreck->transform()->position(), Vector3(5, 0, 0));
  EXPECT_NEAR(wreck->transform()->eulerAngles().y, 90.0f, 1e-3f);
  // There is no guard against a repeat: the second call on the already inactive tank pays another
  // 25 and spawns another wreck and coin.
  tank->KillTank();
  EXPECT_EQ(Cash(), 50.0f);
  EXPECT_EQ(CountTagged("DeadTank"), 2);
  EXPECT_EQ(CountTagged("Coin"), 2);
  EXPECT_EQ(EventCount("tank destroyed Tank"), 2);
}

TEST_F(TankShootAtPlayerTest, TurnsBeforeTheStartFireNothingLaterOnesFireFromTheMuzzle) {
  TankShootAtPlayer* tank = MakeTank({0, 0, 0});
  // The longest wait between turns is 7 s, so 7.5 s is sure to contain at least one turn.
  StepSeconds(7.5f);
  EXPECT_EQ(CountTagged("TankRocket"), 0) << "at least one turn passed before the start";
  EXPECT_EQ(tank->RunningSequenceCount("ShootNow"), 1) << "and the cycle goes on";
  GameManager::GameStarted = true;
  StepSeconds(7.1f);
  std::vector<GameObject*> rockets = GameObject::FindGameObjectsWithTag("TankRocket");
  ASSERT_GE(rockets.size(), 1u);
  // A rocket flies along the muzzle's forward axis at its speed.
  GameObject* rocket = rockets.back();
  const Vector3 from = rocket->transform()->position();
  // Six steps are 0.1 s, so at 120 units per second the rocket should cover 12 units along z and
  // none along x.
  Step(6);
  EXPECT_NEAR(rocket->transform()->position().z - from.z, 120.0f * 0.1f, 0.5f);
  EXPECT_NEAR(rocket->transform()->position().x, from.x, 1e-3f);
  StepSeconds(15.0f);
  const std::size_t fired = GameObject::FindGameObjectsWithTag("TankRocket").size();
  // About 22.2 s have passed since the start: 22.2 / 7 gives at least 3 turns and 22.2 / 2.5 at
  // most 8, with 10 leaving some slack.
  EXPECT_GE(fired, 3u) << "one turn every 2.5 to 7 s";
  EXPECT_LE(fired, 10u);
}

}  // namespace
}  // namespace game
