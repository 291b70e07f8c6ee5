/*
 * Checks that lighting a barrel makes it hop at once and sets off its blast effect about 0.3 s
 * later, at the place the barrel has reached by then. Lighting happens either by a direct
 * ExplodeTNT call or through another blast. The chain test relies on the event log, whose order
 * and times show the blast passing from barrel to barrel.
 */
#include "destruction/TNT.h"

#include "tests/destruction/DestructionTest.h"

namespace game {
namespace {

using platform::Rigidbody;
using platform::Vector3;

class TNTTest : public testing::DestructionTest {};

TEST_F(TNTTest, LightingHopsTheBarrelAndSetsItsBlastOff0_3sLaterInPlace) {
  TNT* barrel = MakeBarrel({0, 0, 0});
  auto* body = barrel->GetComponent<Rigidbody>();
  body->SetMass(2.0f);
  // Taken before lighting, because the effect is later detached from the barrel.
  platform::GameObject* fx = barrel->ExplodeFx.Get();
  fx->transform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
  Step();
  barrel->ExplodeTNT();
  EXPECT_FALSE(body->isKinematic());
  Step();
  EXPECT_NEAR(body->velocity().y, 5.0f, 0.5f) << "an impulse of 10 on 2 kg, less a step of gravity";
  const Vector3 fxAt = fx->transform()->position();
  // With the single step above, the checks fall at about 0.27 and 0.35 s, either side of the 0.3 s
  // fuse.
  StepSeconds(0.25f);
  EXPECT_FALSE(fx->activeSelf());
  StepSeconds(0.08f);
  EXPECT_TRUE(fx->activeSelf());
  EXPECT_EQ(fx->transform()->parent(), nullptr) << "detached";
  EXPECT_GT(fx->transform()->position().y, fxAt.y) << "where the hopping barrel carried it";
  EXPECT_TRUE(barrel->gameObject()->activeSelf()) << "the barrel stays";
}

TEST_F(TNTTest, ABarrelCaughtByTwoBlastsIsLitOnceAndOnlyPushedByTheSecond) {
  TNT* barrel = MakeBarrel({0, 0, 2});
  Step();
  Fire(MakeBlast({0, 0, 0}));
  Step();
  Fire(MakeBlast({0, 0, 0}));
  // The second blast must not start another fuse, or the barrel would go off twice.
  EXPECT_EQ(barrel->RunningSequenceCount("DelayExplode"), 1);
  EXPECT_EQ(EventCount("barrel lit"), 1);
  Step(2);
  EXPECT_GT(barrel->GetComponent<Rigidbody>()->velocity().z, 0.0f) << "pushed away from the blasts";
}

TEST_F(TNTTest, BarrelsChainOneLinkEvery0_3s) {
  // Barrel blasts of radius 5, barrels 4 apart: each reaches only its neighbours.
  for (int i = 0; i < 4; ++i) MakeBarrel({4.0f * static_cast<float>(i), 0, 0}, 5.0f, "Barrel" + std::to_string(i));
  Step();
  const float start = platform::Time::time;
  // This blast is 2 from barrel 0 and 6 from barrel 1, so a radius of 3 lights only the first and
  // the others must catch from their neighbours.
  Fire(MakeBlast({-2, 0, 0}, 3.0f, /*isTNT=*/true));
  StepSeconds(1.5f);
  ASSERT_EQ(events.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[static_cast<std::size_t>(i)].line,
              "barrel lit Barrel" + std::to_string(i) + " at (" + std::to_string(4 * i) + ", 0)");
    // Barrel 3 is due at 0.9 s, well inside the 1.5 s stepped above.
    EXPECT_NEAR(events[static_cast<std::size_t>(i)].time - start, 0.3f * static_cast<float>(i), 0.02f);
  }
}

}  // namespace
}  // namespace game
