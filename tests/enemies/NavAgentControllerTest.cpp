// Walking groups: one shared random waypoint for the living members, new picks on time and on
// arrival, dead members left alone, and the failures that end a callback.
#include <gtest/gtest.h>

#include "destruction/RagdollController.h"
#include "enemies/NavAgentController.h"
#include "platform/core/Random.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationService.h"
#include "platform/physics/BoxCollider.h"

namespace game {
namespace {

using platform::GameObject;
using platform::NavMeshAgent;
using platform::Vector3;

// Runs a NavAgentController over a group of soldiers and watches where their agents are sent. The
// controller takes its members from a parent object and its waypoints from the object named
// NavPoints, then gives the living members one shared random destination, renewed on a timer or on
// arrival. Tests make waypoints and soldiers first, bake a mesh if anybody has to walk, and add
// the controller before the first Step. Picks are read back from the agents' destinations rather
// than from the controller.
class NavAgentControllerTest : public platform::testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // A fixed seed gives the same picks on each run, so the checks that depend on chance do not
    // vary.
    platform::Random::InitState(17);
    points = Make("NavPoints");
    group = Make("Group");
  }
  // The box is 1 high and centred at -0.5, which puts its top at y 0 where the soldiers stand. It
  // reaches 40 each way, well past the waypoints at 20.
  void Ground() {
    GameObject* ground = Make("Ground");
    ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<platform::BoxCollider>()->SetSize({80.0f, 1.0f, 80.0f});
  }
  // Builds from the colliders present at the call, so Ground has to come first. It returns void
  // because ASSERT_TRUE leaves the function with a plain return.
  void Bake() {
    std::string error;
    ASSERT_TRUE(platform::NavigationService::Get().BuildFromScene({}, error)) << error;
  }
  GameObject* Waypoint(const Vector3& at) {
    GameObject* point = Make("Waypoint", points);
    point->transform()->SetPosition(at);
    return point;
  }
  NavMeshAgent* Soldier(const Vector3& at, float speed = 3.5f) {
    GameObject* soldier = Make("Soldier", group);
    soldier->transform()->SetPosition(at);
    // The controller reads life and death from this component, and a member without one stops the
    // round of sending, as the last failure case shows.
    soldier->AddComponent<RagdollController>();
    auto* agent = soldier->AddComponent<NavMeshAgent>();
    agent->speed = speed;
    return agent;
  }
  NavAgentController* Controller() {
    auto* controller = Make("Controller")->AddComponent<NavAgentController>();
    controller->navAgentsParent = group;
    return controller;
  }
  // Turns a destination back into the index of its waypoint, or -1 if none matches. Height is
  // ignored, and 0.01 is a squared distance, so a match lies within 0.1 of the waypoint.
  static int WaypointIndex(const NavMeshAgent& agent, const std::vector<GameObject*>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      const Vector3 d = list[i]->transform()->position() - agent.destination();
      if (d.x * d.x + d.z * d.z < 0.01f) return static_cast<int>(i);
    }
    return -1;
  }

  GameObject* points = nullptr;
  GameObject* group = nullptr;
};

TEST_F(NavAgentControllerTest, LivingMembersShareOnePickAndNewPicksComeEverySixToTwentySeconds) {
  // No nav mesh: the agents never move, so only time brings new picks. Fifty waypoints make
  // a pick that repeats the last one rare enough to see each pick as a change.
  std::vector<GameObject*> list;
  for (int i = 0; i < 50; ++i) list.push_back(Waypoint({static_cast<float>(i), 0.0f, 30.0f}));
  NavMeshAgent* a = Soldier({0.0f, 0.0f, 0.0f});
  NavMeshAgent* b = Soldier({3.0f, 0.0f, 0.0f});
  NavMeshAgent* dead = Soldier({6.0f, 0.0f, 0.0f});
  // A nonzero hit mark is what makes this member count as dead; nothing else sets it apart from
  // the other two.
  dead->GetComponent<RagdollController>()->alreadyReportedHit = 1;
  NavAgentController* controller = Controller();
  Step();
  // The dead member is still collected. It is skipped when destinations are handed out, not when
  // the list is made.
  ASSERT_EQ(controller->agents.size(), 3u);
  ASSERT_EQ(controller->waypoints.size(), 50u);
  EXPECT_EQ(controller->navPoints.Get(), points);
  ASSERT_TRUE(a->hasDestination());
  EXPECT_EQ(a->destination(), b->destination());
  EXPECT_FALSE(dead->hasDestination());

  std::vector<float> changes;
  int last = WaypointIndex(*a, list);
  // 150 seconds at 60 frames each.
  for (int frame = 0; frame < 60 * 150; ++frame) {
    Step();
    const int now = WaypointIndex(*a, list);
    ASSERT_EQ(now, WaypointIndex(*b, list));
    if (now != last) changes.push_back(platform::Time::time);
    last = now;
  }
  EXPECT_FALSE(dead->hasDestination());
  // Integer division gives 7 picks at the longest wait of 20 seconds, less one for a pick that
  // repeats the last and so goes unseen.
  ASSERT_GE(changes.size(), 150u / 20u - 1u);
  // Measures from one seen change to the next, with a frame of slack because a change is only
  // noticed at the step after which it is read.
  for (size_t i = 1; i < changes.size(); ++i) {
    EXPECT_GE(changes[i] - changes[i - 1], 6.0f - kFrame);
    EXPECT_LE(changes[i] - changes[i - 1], 20.0f + kFrame);
  }
  // Still a single timer sequence after many picks; several at once would bring picks closer
  // together than 6 seconds.
  EXPECT_EQ(controller->RunningSequenceCount("MoveToWaypoint"), 1);
}

TEST_F(NavAgentControllerTest, ArrivalWithinTwoUnitsBringsANewPickAtOnce) {
  Ground();
  GameObject* near = Waypoint({0.0f, 0.0f, 1.0f});
  GameObject* far = Waypoint({20.0f, 0.0f, 20.0f});
  NavMeshAgent* soldier = Soldier({0.0f, 0.0f, 0.0f}, 8.0f);
  Bake();
  Controller();
  // Standing within 2 of `near`, a pick of it is replaced every physics step until `far` comes.
  float sentFar = -1.0f;
  for (int frame = 0; frame < 30 && sentFar < 0.0f; ++frame) {
    Step();
    if (WaypointIndex(*soldier, {near, far}) == 1) sentFar = platform::Time::time;
  }
  ASSERT_GE(sentFar, 0.0f) << "still sent to the waypoint it stands at";
  EXPECT_LT(sentFar, 0.5f);
  // It walks there (about 28 units at 8 per second), and is sent back soon after arriving.
  float arrived = -1.0f, sentBack = -1.0f;
  for (int frame = 0; frame < 60 * 6 && sentBack < 0.0f; ++frame) {
    Step();
    const Vector3 d = soldier->transform()->position() - far->transform()->position();
    // 4 is the arrival distance of 2 squared, measured on the ground plane. Only the first frame
    // within it is kept.
    if (arrived < 0.0f && d.x * d.x + d.z * d.z <= 4.0f) arrived = platform::Time::time;
    if (WaypointIndex(*soldier, {near, far}) == 0) sentBack = platform::Time::time;
  }
  ASSERT_GE(arrived, 0.0f);
  ASSERT_GE(sentBack, 0.0f);
  EXPECT_LT(sentBack - arrived, 0.5f);
  EXPECT_LT(sentBack, 6.0f);  // sooner than any timed pick
}

TEST_F(NavAgentControllerTest, AMemberKilledMidWalkIsNeverSentAgainNorTestedForArrival) {
  Ground();
  GameObject* wpA = Waypoint({-20.0f, 0.0f, 20.0f});
  GameObject* wpB = Waypoint({20.0f, 0.0f, 20.0f});
  NavMeshAgent* walker = Soldier({0.0f, 0.0f, -20.0f});
  NavMeshAgent* victim = Soldier({2.0f, 0.0f, -20.0f});
  Bake();
  Controller();
  // One second at 3.5 covers a small part of the 40 and more units to either waypoint, so the
  // victim dies on the way and not on arrival.
  StepSeconds(1.0f);
  ASSERT_TRUE(victim->hasDestination());
  victim->GetComponent<RagdollController>()->GoRag();
  Step(2);
  EXPECT_FALSE(victim->enabled()) << "the crowd would drag the body along";
  const Vector3 body = victim->transform()->position();
  int walkerChanges = 0;
  int lastPick = WaypointIndex(*walker, {wpA, wpB});
  for (int frame = 0; frame < 60 * 60; ++frame) {
    Step();
    const int pick = WaypointIndex(*walker, {wpA, wpB});
    // Adds 1 for each frame whose pick differs from the last. A change proves that the controller
    // kept working for the survivor, without which the checks on the victim would mean little.
    walkerChanges += pick != lastPick;
    lastPick = pick;
  }
  EXPECT_GT(walkerChanges, 0);
  // Compared exactly, since after a minute of new picks for the walker the body must not have
  // moved at all.
  EXPECT_EQ(victim->transform()->position(), body);
  EXPECT_FALSE(victim->hasDestination());
}

TEST_F(NavAgentControllerTest, NoMoreAndFailuresSendNobody) {
  struct Case {
    const char* name;
    bool noMore;
    bool waypoints;
    bool navPointsNamed;
    bool secondWithoutRagdoll;
  };
  const Case cases[] = {
      {"noMore", true, true, true, false},
      {"no waypoints", false, false, true, false},
      {"no NavPoints object", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.waypoints) Waypoint({5.0f, 0.0f, 5.0f});
    // The controller finds the waypoints' parent by name, so renaming it is enough to make it
    // missing.
    if (!c.navPointsNamed) points->SetName("Elsewhere");
    NavMeshAgent* soldier = Soldier({0.0f, 0.0f, 0.0f});
    NavAgentController* controller = Controller();
    controller->noMore = c.noMore;
    // Longer than the longest wait of 20 seconds, so a timed pick would have shown up as well as
    // the first one.
    StepSeconds(25.0f);
    EXPECT_FALSE(soldier->hasDestination());
  }
  // A member without a RagdollController ends the pick where it is met: the first is sent, the
  // second and third are not.
  SetUp();
  Waypoint({5.0f, 0.0f, 5.0f});
  NavMeshAgent* first = Soldier({0.0f, 0.0f, 0.0f});
  GameObject* bare = Make("Bare", group);
  // Has an agent but no RagdollController. Its place between the two soldiers matters, because
  // members are handled in the order they were made.
  bare->AddComponent<NavMeshAgent>();
  NavMeshAgent* third = Soldier({1.0f, 0.0f, 0.0f});
  Controller();
  Step();
  EXPECT_TRUE(first->hasDestination());
  EXPECT_FALSE(bare->GetComponent<NavMeshAgent>()->hasDestination());
  EXPECT_FALSE(third->hasDestination());
}

TEST_F(NavAgentControllerTest, ACopyKeepsItsFieldsAndRefindIsCallableByName) {
  NavAgentController* controller = Controller();
  controller->noMore = true;
  GameObject* copy = platform::Instantiate(*controller->gameObject());
  auto* copied = copy->GetComponent<NavAgentController>();
  EXPECT_TRUE(copied->noMore);
  // The group lies outside the copied object, so the copy refers to the same group and not to a
  // duplicate.
  EXPECT_EQ(copied->navAgentsParent.Get(), group);
  EXPECT_TRUE(copied->HasOperation("ForceRefind"));
}

}  // namespace
}  // namespace game
