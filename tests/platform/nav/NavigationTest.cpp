// The nav mesh baked from a scene's static colliders, and crowd agents walking on it: where the
// mesh is, paths around walls, agents reaching, stopping, keeping apart, joining and leaving.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/DebugDraw.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {
namespace {

constexpr float kGroundTop = 117.0f;

class NavigationTest : public testing::SceneTest {
 protected:
  GameObject* Box(std::string_view name, const Vector3& center, const Vector3& size) {
    GameObject* box = Make(name);
    box->transform()->SetPosition(center);
    box->AddComponent<BoxCollider>()->SetSize(size);
    return box;
  }
  // A 40 x 40 ground whose top is at height 117, with a wall across the middle along x that
  // leaves a gap of 4 at +x.
  void BuildLevel() {
    Box("Ground", {0.0f, kGroundTop - 0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
    Box("Wall", {-2.0f, kGroundTop + 2.0f, 0.0f}, {36.0f, 4.0f, 1.0f});
  }
  bool Bake() {
    std::string error;
    const bool ok = NavigationService::Get().BuildFromScene(NavMeshBuildSettings{}, error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  NavMeshAgent* Agent(const Vector3& at, float speed = 3.5f) {
    GameObject* object = Make("Agent");
    object->transform()->SetPosition(at);
    auto* agent = object->AddComponent<NavMeshAgent>();
    agent->speed = speed;
    return agent;
  }
  static float Flat(const Vector3& a, const Vector3& b) { return glm::length(Vector3(a.x - b.x, 0.0f, a.z - b.z)); }
  const NavMesh& mesh() { return NavigationService::Get().navMesh(); }
};

TEST_F(NavigationTest, TheMeshCoversTheStaticGroundAndGoesAroundWalls) {
  BuildLevel();
  // Neither a body nor a trigger is ground: a crate on a body and a trigger zone stand on the
  // far side and leave the mesh under them as it is.
  GameObject* crate = Box("Crate", {10.0f, kGroundTop + 1.0f, -10.0f}, {4.0f, 2.0f, 4.0f});
  crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Box("Zone", {-10.0f, kGroundTop + 1.0f, -10.0f}, {4.0f, 2.0f, 4.0f})->GetComponent<BoxCollider>()->SetIsTrigger(true);
  // A house sunk a little into the ground: no walkable island is left on the ground inside it.
  Box("House", {10.0f, kGroundTop + 2.5f, 10.0f}, {8.0f, 6.0f, 8.0f});
  ASSERT_TRUE(Bake());
  EXPECT_GT(mesh().stats().polygons, 0);

  Vector3 onMesh;
  ASSERT_TRUE(mesh().SamplePosition({5.0f, kGroundTop + 1.0f, 5.0f}, 1.0f, onMesh));
  EXPECT_NEAR(onMesh.y, kGroundTop, 0.3f);
  EXPECT_TRUE(mesh().SamplePosition({10.0f, kGroundTop, -10.0f}, 0.5f, onMesh));   // under the crate
  EXPECT_TRUE(mesh().SamplePosition({-10.0f, kGroundTop, -10.0f}, 0.5f, onMesh));  // in the zone
  EXPECT_FALSE(mesh().SamplePosition({0.0f, kGroundTop, 0.0f}, 0.3f, onMesh));     // in the wall
  EXPECT_FALSE(mesh().SamplePosition({60.0f, kGroundTop, 0.0f}, 2.0f, onMesh));    // off the ground
  EXPECT_FALSE(mesh().SamplePosition({10.0f, kGroundTop, 10.0f}, 2.0f, onMesh));   // inside the house
  EXPECT_TRUE(mesh().SamplePosition({10.0f, kGroundTop, 15.0f}, 0.5f, onMesh));    // beside it

  // From (-10, -5) to (-10, 5) the straight line crosses the wall: the path runs round its end.
  const float length = mesh().PathLength({-10.0f, kGroundTop, -5.0f}, {-10.0f, kGroundTop, 5.0f});
  EXPECT_GT(length, 2.0f * std::hypot(26.0f, 5.0f) - 1.0f);
  EXPECT_LT(length, 2.0f * std::hypot(27.0f, 5.0f) + 1.0f);

  std::vector<DebugDrawLine> lines;
  DebugDraw::Collect(lines);
  EXPECT_GT(lines.size(), 4u);
}

TEST_F(NavigationTest, BadInputIsRefusedWithAReason) {
  struct Case {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::string_view says;
  };
  const std::vector<Vector3> quad = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  const Case cases[] = {
      {{}, {}, "no static geometry"},
      {quad, {0, 1, 7}, "index 7 outside"},
      {quad, {0, 2, 1, 0, 3, 2}, "nothing in the level is walkable"},  // faces point down
  };
  for (const Case& c : cases) {
    NavMesh navMesh;
    std::string error;
    EXPECT_FALSE(navMesh.Build(c.vertices, c.indices, {}, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_FALSE(navMesh.IsBuilt());
  }
  NavMesh navMesh;
  std::string error;
  const std::vector<int> up = {0, 1, 2, 0, 2, 3};
  EXPECT_TRUE(navMesh.Build(quad, up, {}, error)) << error;
}

TEST_F(NavigationTest, AnAgentWalksTheMeshToItsDestinationAtItsSpeed) {
  BuildLevel();
  ASSERT_TRUE(Bake());
  NavMeshAgent* agent = Agent({-10.0f, kGroundTop, -5.0f}, 4.0f);
  ASSERT_TRUE(agent->isOnNavMesh());
  EXPECT_EQ(agent->remainingDistance(), 0.0f);  // no destination yet
  const Vector3 goal{-10.0f, kGroundTop, 5.0f};
  ASSERT_TRUE(agent->SetDestination(goal));
  EXPECT_NEAR(agent->remainingDistance(), 10.0f, 0.5f);  // planning: as the crow flies
  Step(2);
  const float planned = agent->remainingDistance();
  EXPECT_GT(planned, 50.0f);  // round the wall's end
  Vector3 last = agent->transform()->position();
  float longestStep = 0.0f;
  for (int frame = 0; frame < 60 * 20 && agent->remainingDistance() > 0.05f; ++frame) {
    Step();
    const Vector3 now = agent->transform()->position();
    longestStep = std::max(longestStep, Flat(now, last));
    last = now;
  }
  EXPECT_LT(Flat(agent->transform()->position(), goal), 0.3f);
  EXPECT_LE(longestStep, 4.0f * kFrame * 1.05f);
  // It faces where it walked last: toward +z on the final stretch, more or less.
  EXPECT_GT(agent->transform()->forward().z, 0.0f);
}

TEST_F(NavigationTest, AgentsSentToOnePointStayApart) {
  BuildLevel();
  ASSERT_TRUE(Bake());
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 5; ++i) agents.push_back(Agent({-15.0f + 2.0f * i, kGroundTop, -10.0f}));
  for (NavMeshAgent* agent : agents) agent->SetDestination({-8.0f, kGroundTop, -12.0f});
  StepSeconds(8.0f);
  for (size_t a = 0; a < agents.size(); ++a) {
    for (size_t b = a + 1; b < agents.size(); ++b) {
      EXPECT_GT(Flat(agents[a]->transform()->position(), agents[b]->transform()->position()), 0.6f)
          << a << " and " << b;
    }
    EXPECT_LT(Flat(agents[a]->transform()->position(), {-8.0f, kGroundTop, -12.0f}), 3.0f);
  }
}

TEST_F(NavigationTest, StoppingPausingWarpingAndLeavingTheCrowd) {
  BuildLevel();
  ASSERT_TRUE(Bake());
  const Vector3 goal{10.0f, kGroundTop, -10.0f};

  NavMeshAgent* stopsShort = Agent({-10.0f, kGroundTop, -10.0f});
  stopsShort->stoppingDistance = 3.0f;
  stopsShort->SetDestination(goal);
  StepSeconds(10.0f);
  EXPECT_NEAR(Flat(stopsShort->transform()->position(), goal), 3.0f, 0.6f);
  EXPECT_NEAR(stopsShort->remainingDistance(), 3.0f, 0.6f);

  NavMeshAgent* paused = Agent({-10.0f, kGroundTop, -14.0f});
  paused->SetIsStopped(true);
  paused->SetDestination(goal);
  StepSeconds(1.0f);
  EXPECT_LT(Flat(paused->transform()->position(), {-10.0f, kGroundTop, -14.0f}), 0.2f);
  paused->SetIsStopped(false);
  StepSeconds(1.0f);
  EXPECT_GT(Flat(paused->transform()->position(), {-10.0f, kGroundTop, -14.0f}), 2.0f);

  // Time scale 0 holds every agent.
  Time::timeScale = 0.0f;
  const Vector3 held = paused->transform()->position();
  Step(30);
  EXPECT_EQ(paused->transform()->position(), held);
  Time::timeScale = 1.0f;

  // Warp, and code moving the object, put the agent there.
  EXPECT_TRUE(paused->Warp({5.0f, kGroundTop, 10.0f}));
  EXPECT_LT(Flat(paused->transform()->position(), {5.0f, kGroundTop, 10.0f}), 0.1f);
  EXPECT_FALSE(paused->Warp({80.0f, kGroundTop, 0.0f}));
  EXPECT_LT(Flat(paused->transform()->position(), {5.0f, kGroundTop, 10.0f}), 0.1f);
  paused->ResetPath();
  paused->transform()->SetPosition({-5.0f, kGroundTop, 12.0f});
  Step();
  EXPECT_LT(Flat(paused->transform()->position(), {-5.0f, kGroundTop, 12.0f}), 0.1f);

  // Disabled, an agent is out of the crowd and stays where it is.
  const int inCrowd = NavigationService::Get().agentsInCrowd();
  stopsShort->SetEnabled(false);
  EXPECT_EQ(NavigationService::Get().agentsInCrowd(), inCrowd - 1);
  EXPECT_FALSE(stopsShort->SetDestination({-10.0f, kGroundTop, -10.0f}));
  EXPECT_EQ(stopsShort->remainingDistance(), std::numeric_limits<float>::infinity());
  const Vector3 parked = stopsShort->transform()->position();
  StepSeconds(1.0f);
  EXPECT_EQ(stopsShort->transform()->position(), parked);
}

TEST_F(NavigationTest, AgentsEnabledBeforeTheBakeJoinItAndASceneLoadDropsTheMesh) {
  BuildLevel();
  NavMeshAgent* early = Agent({-10.0f, kGroundTop + 0.5f, -10.0f});
  EXPECT_FALSE(early->isOnNavMesh());
  EXPECT_FALSE(early->SetDestination({-10.0f, kGroundTop, -14.0f}));
  ASSERT_TRUE(Bake());
  EXPECT_TRUE(early->isOnNavMesh());
  EXPECT_NEAR(early->transform()->position().y, kGroundTop, 0.3f);  // put on the mesh
  StepSeconds(3.0f);
  EXPECT_LT(Flat(early->transform()->position(), {-10.0f, kGroundTop, -14.0f}), 0.3f);  // kept its destination

  SceneManager::RegisterScene(1, "Empty", [] {});
  SceneManager::LoadSceneImmediate(1);
  EXPECT_FALSE(NavigationService::Get().navMesh().IsBuilt());
  EXPECT_EQ(NavigationService::Get().agentsInCrowd(), 0);
}

}  // namespace
}  // namespace platform
