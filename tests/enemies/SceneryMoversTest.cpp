// The four scenery movers' paths frame by frame.
#include <gtest/gtest.h>

#include "enemies/MatchPos.h"
#include "enemies/MoveObject.h"
#include "enemies/ObjectMover.h"
#include "enemies/SpinSimple.h"
#include "platform/core/Random.h"
#include "platform/core/testing/SceneTest.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

class SceneryMoversTest : public platform::testing::SceneTest {};

TEST_F(SceneryMoversTest, ObjectMoverShuttlesBetweenItsDetachedPointsAtItsSpeed) {
  GameObject* cart = Make("Cart");
  GameObject* a = Make("A", cart);
  GameObject* b = Make("B", cart);
  a->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
  b->transform()->SetLocalPosition({3.0f, 0.0f, 4.0f});  // 5 units away
  auto* mover = cart->AddComponent<ObjectMover>();
  mover->startPoint = a;
  mover->endPoint = b;
  mover->speed = 2.5f;
  Step();
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_EQ(b->transform()->position(), Vector3(3.0f, 0.0f, 4.0f));  // world pose kept
  // Whichever the coin toss gave, the cart stays on the segment at 2.5 per second and turns at
  // each end.
  int visitsA = 0, visitsB = 0;
  Vector3 last = cart->transform()->position();
  for (int frame = 0; frame < 60 * 12; ++frame) {
    Step();
    const Vector3 now = cart->transform()->position();
    EXPECT_LE(glm::length(now - last), 2.5f * kFrame + 1e-4f);
    EXPECT_NEAR(glm::length(now) + glm::length(now - Vector3(3, 0, 4)), 5.0f, 1e-3f);
    visitsA += glm::length(now - a->transform()->position()) < 0.01f;
    visitsB += glm::length(now - b->transform()->position()) < 0.01f;
    last = now;
  }
  // 12 s at 2.5 per second: 6 lengths, so each end is reached at least twice.
  EXPECT_GE(visitsA, 2);
  EXPECT_GE(visitsB, 2);
  EXPECT_EQ(b->transform()->position(), Vector3(3.0f, 0.0f, 4.0f));
}

TEST_F(SceneryMoversTest, ObjectMoverWithCoincidingPointsSwitchesEveryFrameAndStays) {
  GameObject* prop = Make("Prop");
  prop->transform()->SetPosition({1.0f, 2.0f, 3.0f});
  GameObject* point = Make("Point");
  point->transform()->SetPosition({1.0f, 2.0f, 3.0f});
  auto* mover = prop->AddComponent<ObjectMover>();
  mover->startPoint = point;
  mover->endPoint = point;
  Step();
  for (int frame = 0; frame < 5; ++frame) {
    Step();
    // startPoint and endPoint are the same object, so the target always becomes endPoint.
    EXPECT_EQ(mover->target.Get(), point);
    EXPECT_EQ(prop->transform()->position(), Vector3(1.0f, 2.0f, 3.0f));
  }
  // Two distinct points at one place: the target flips every frame.
  GameObject* other = Make("Other");
  other->transform()->SetPosition({1.0f, 2.0f, 3.0f});
  mover->endPoint = other;
  mover->target = point;
  GameObject* previous = mover->target;
  for (int frame = 0; frame < 4; ++frame) {
    Step();
    EXPECT_NE(mover->target.Get(), previous);
    previous = mover->target;
  }
}

TEST_F(SceneryMoversTest, MoveObjectSlidesBetweenItsTurningPoints) {
  struct Case {
    const char* name;
    bool moving;
    float left, right, speed;
    bool startRight;
    std::vector<float> xs;  // x after each frame of 0.25 s, from a start at x = 10
  };
  const Case cases[] = {
      {"off", false, -5.0f, 5.0f, 2.0f, true, {10.0f, 10.0f, 10.0f}},
      {"right then back", true, -1.0f, 2.0f, 4.0f, true, {11.0f, 12.0f, 12.0f, 11.0f, 10.0f, 9.0f, 9.0f, 10.0f}},
      {"left first", true, -1.5f, 2.0f, 4.0f, false, {9.0f, 8.5f, 9.5f}},
      {"left limit past right", true, 5.0f, -5.0f, 4.0f, true, {15.0f, 5.0f, 15.0f, 5.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    GameObject* part = Make("Part");
    part->transform()->SetPosition({10.0f, 3.0f, -7.0f});
    auto* mover = part->AddComponent<MoveObject>();
    mover->MovingPart = c.moving;
    mover->leftLimit = c.left;
    mover->rightLimit = c.right;
    mover->speed = c.speed;
    mover->startMovingRight = c.startRight;
    Step(1, 0.0f);  // starts; a zero step moves nothing but may already meet a turning point
    for (float x : c.xs) {
      Step(1, 0.25f);
      EXPECT_FLOAT_EQ(part->transform()->position().x, x);
      EXPECT_FLOAT_EQ(part->transform()->position().y, 3.0f);
      EXPECT_FLOAT_EQ(part->transform()->position().z, -7.0f);
    }
  }
  MoveObject defaults;
  EXPECT_EQ(defaults.leftLimit, -5.0f);
  EXPECT_EQ(defaults.rightLimit, 5.0f);
  EXPECT_FALSE(defaults.MovingPart);
}

TEST_F(SceneryMoversTest, SpinSimpleTurnsAboutItsOwnAxesForwardFirst) {
  GameObject* fan = Make("Fan");
  const Quaternion start = glm::angleAxis(glm::radians(30.0f), glm::normalize(Vector3(1, 2, 3)));
  fan->transform()->SetRotation(start);
  auto* spin = fan->AddComponent<SpinSimple>();
  spin->spinSpeed = 180.0f;
  spin->forwardSpin = spin->rightSpin = spin->upSpin = true;
  Step(1, 0.25f);
  // 45 degrees about the own forward, then own right, then own up axis.
  const float angle = glm::radians(45.0f);
  const Quaternion expected = start * glm::angleAxis(angle, platform::kForward) *
                              glm::angleAxis(angle, platform::kRight) * glm::angleAxis(angle, platform::kUp);
  EXPECT_GT(std::abs(glm::dot(fan->transform()->rotation(), expected)), 0.99999f);
  // The held game clock holds it.
  platform::Time::timeScale = 0.0f;
  const Quaternion held = fan->transform()->rotation();
  Step(10);
  EXPECT_EQ(fan->transform()->rotation(), held);
}

TEST_F(SceneryMoversTest, MatchPosRidesAlongAndFacesItsTarget) {
  GameObject* truck = Make("Truck");
  GameObject* tower = Make("Tower");
  tower->transform()->SetPosition({0.0f, 0.0f, 50.0f});
  GameObject* turret = Make("Turret");
  auto* match = turret->AddComponent<MatchPos>();
  match->PosToMatch = truck;
  match->LookAtThis = tower;
  for (float x : {0.0f, 10.0f, 50.0f}) {
    truck->transform()->SetPosition({x, 1.0f, 0.0f});
    Step();
    EXPECT_EQ(turret->transform()->position(), Vector3(x, 1.0f, 0.0f));
    EXPECT_GT(glm::dot(turret->transform()->forward(), glm::normalize(Vector3(-x, -1.0f, 50.0f))), 0.99999f);
  }
  match->LookAtThis = nullptr;  // position only
  truck->transform()->SetPosition({-3.0f, 1.0f, 0.0f});
  Step();
  EXPECT_EQ(turret->transform()->position(), Vector3(-3.0f, 1.0f, 0.0f));
}

}  // namespace
}  // namespace game
