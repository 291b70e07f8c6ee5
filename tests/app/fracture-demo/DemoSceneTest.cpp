// The sample scene, played with the scripted keys of its recordings: the ball breaks the statue
// into pieces that fly apart and settle, the cutting plane highlights and cuts the posts, the
// key breaks the pillar, the help text toggles; and the executable runs them headless.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/fracture-demo/DemoScene.h"
#include "fracture/scene/Fracture.h"
#include "fracture/scene/UnfreezeFragment.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/core/testing/TempFolder.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace fracture::demo {
namespace {

using platform::GameObject;

class DemoSceneTest : public platform::testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    RegisterScenes();
    ASSERT_TRUE(platform::SceneManager::LoadSceneImmediate(kDemoSceneIndex));
    platform::Engine::AddService<platform::InputSystem>(&keys_);
  }
  void Tap(platform::Key key) { keys_.PressKey(key).ReleaseKey(key); }
  static int ChildCount(std::string_view name) {
    GameObject* root = GameObject::Find(name);
    return root == nullptr ? 0 : root->transform()->childCount();
  }
  platform::ScriptedInputSource keys_;
};

TEST_F(DemoSceneTest, BallBreaksTheStatueAndThePiecesFlyThenSettle) {
  GameObject* statue = GameObject::Find("Statue");
  ASSERT_NE(statue, nullptr);
  Step(20);
  Tap(platform::Key::Space);
  Step(40);
  EXPECT_FALSE(statue->activeSelf());
  // 24 pieces, less any empty half of a cut that missed, more where a piece holds islands.
  ASSERT_GE(ChildCount("StatueFragments"), 16);
  GameObject* root = GameObject::Find("StatueFragments");
  int moving = 0;
  for (platform::Transform* piece : root->transform()->children()) {
    auto* body = piece->gameObject()->GetComponent<platform::Rigidbody>();
    moving += body->isKinematic() ? 0 : 1;
  }
  EXPECT_GT(moving, 12);
  StepSeconds(8.0f);
  // A piece's origin is the statue's, so its place is where its collider's box is.
  for (platform::Transform* piece : root->transform()->children()) {
    const platform::Bounds box = piece->gameObject()->GetComponent<platform::MeshCollider>()->bounds();
    EXPECT_GT(box.center.y, -0.05f) << piece->gameObject()->name() << " fell through the floor";
  }
}

TEST_F(DemoSceneTest, PlaneHighlightsThenCutsBothPostsInFront) {
  Step(10);
  GameObject* post = GameObject::Find("Post0");
  ASSERT_NE(post, nullptr);
  const auto* material = post->GetComponent<platform::MeshRenderer>()->sharedMaterial().get();
  EXPECT_TRUE(material->cutPlaneHighlight);
  EXPECT_TRUE(std::isfinite(material->GetVector("CutPlaneOrigin").x));
  Tap(platform::Key::LeftShift);
  Step(3);
  EXPECT_EQ(ChildCount("Post0Slices"), 2);
  EXPECT_EQ(ChildCount("Post1Slices"), 2);
  EXPECT_EQ(ChildCount("Post2Slices"), 0);  // outside the plane's reach
}

TEST_F(DemoSceneTest, ColumnIsBrokenWhileBuildingAndItsPiecesWaitFrozen) {
  EXPECT_FALSE(platform::Application::isEditor());
  ASSERT_EQ(ChildCount("ColumnFragments"), 12);
  Step(30);
  for (platform::Transform* piece : GameObject::Find("ColumnFragments")->transform()->children()) {
    EXPECT_TRUE(piece->gameObject()->GetComponent<UnfreezeFragment>()->isFrozen);
    EXPECT_EQ(piece->gameObject()->GetComponent<platform::Rigidbody>()->constraints(), platform::kFreezeAll);
  }
}

TEST_F(DemoSceneTest, KeyBreaksThePillarAndHelpToggles) {
  Step(5);
  Tap(platform::Key::B);
  Step(3);
  // Voronoi cells: a seed in a corner of the pillar's box outside the round pillar has no cell.
  const int cells = ChildCount("PillarFragments");
  EXPECT_GE(cells, 8);
  EXPECT_LE(cells, 16);
  float mass = 0.0f;
  for (platform::Transform* cell : GameObject::Find("PillarFragments")->transform()->children())
    mass += cell->gameObject()->GetComponent<platform::Rigidbody>()->mass();
  EXPECT_NEAR(mass, 200.0f, 0.5f);  // shares by volume add up
  GameObject* help = GameObject::Find("Help");
  ASSERT_NE(help, nullptr);
  Tap(platform::Key::H);
  Step(2);
  EXPECT_FALSE(help->activeSelf());
}

#ifdef DEMO_BINARY
TEST(DemoRunTest, HeadlessScriptedRunWritesTheScreenshot) {
  const platform::testing::TempFolder temp("demo-run");
  const std::filesystem::path out = temp.path();
  const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + DEMO_BINARY +
                              "' --headless --size 320x180 --frames 60 --data-dir '" + (out / "data").string() +
                              "' --replay '" DEMO_REPLAYS "/shatter.txt' --screenshot '" +
                              (out / "shot.png").string() + "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GT(std::filesystem::file_size(out / "shot.png"), 1000u);
}
#endif

}  // namespace
}  // namespace fracture::demo
