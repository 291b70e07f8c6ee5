// One shot in the real game scene, played headless with scripted input as a player would: start,
// drag, wait for the armed frame, release; the rocket flies to the marker, bursts on the ground,
// the rocket count goes down and the launcher is ready again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Scenes.h"
#include "flow/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "weapons/RocketToDestination.h"
#include "weapons/ShootController.h"
#include "weapons/ShotEvents.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vector3;

class ShotEndToEndTest : public platform::testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    platform::Store::ResetStatics();
    platform::Engine::AddService<platform::InputSystem>(&input);
    platform::Engine::AddService<platform::UiSystem>();
    ShotEvents::SetListener([this](ShotEventKind kind, std::string_view detail) {
      shots.push_back(std::string(ShotEvents::Name(kind)) + " " + std::string(detail));
    });
    // The real game scene, with one enemy far out of the way so that the level is not won at
    // once (the level layouts bring the real ones).
    platform::SceneManager::RegisterScene(content::kGameSceneIndex, "Game", [] {
      content::BuildGameScene();
      GameObject::Create("Soldier")->SetTag("Enemy");
    });
    ASSERT_TRUE(platform::SceneManager::LoadSceneImmediate(content::kGameSceneIndex));
  }
  void TearDown() override {
    SceneTest::TearDown();
    platform::Store::ResetStatics();
  }

  static GameObject* Rocket() { return GameObject::Find("Rocket"); }

  platform::ScriptedInputSource input;
  std::vector<std::string> shots;
};

TEST_F(ShotEndToEndTest, DragArmReleaseAndTheRocketBurstsOnTheGround) {
  Step(2);
  GameObject* marker = GameObject::Find("AimMarker");
  GameObject* holder = GameObject::Find("ChopperHolder");
  auto* rig = GameObject::Find("AimRig")->GetComponent<platform::Animator>();
  ASSERT_NE(marker, nullptr);
  const Vector3 startAim = marker->transform()->position();
  EXPECT_GT(startAim.z, 35.0f) << "the start view looks into the town (its first row starts at 35.5)";

  input.Tap({270.0f, 480.0f});  // the start control covers the screen
  Step();
  ASSERT_TRUE(GameManager::GameStarted);

  // Drag down by a finger's width and a bit: the aim comes down onto the open ground in front
  // of the town.
  input.Press({270.0f, 480.0f});
  for (int i = 1; i <= 6; ++i) input.Move({270.0f, 480.0f - 12.0f * static_cast<float>(i)});
  int frames = 0;
  while (!ShootController::ReadyToFire && frames < 60) {
    Step();
    ++frames;
  }
  ASSERT_TRUE(ShootController::ReadyToFire) << "the aim clip's armed frame came";
  EXPECT_LE(frames, 20);
  Step();  // the marker is placed in Update, from the camera pose of the frame before
  const Vector3 aimed = marker->transform()->position();
  EXPECT_NEAR(aimed.y, 117.0f, 0.01f) << "on the ground";
  EXPECT_LT(aimed.z, startAim.z - 10.0f) << "dragging down brought the aim nearer";

  input.Release();
  Step();
  ASSERT_NE(Rocket(), nullptr);
  auto* flight = Rocket()->GetComponent<RocketToDestination>();
  EXPECT_EQ(flight->LookAtPoint, aimed) << "fired at the marker";
  std::vector<platform::Ref<GameObject>> effects = flight->ExplosionFx;
  const float launchHeight = Rocket()->transform()->position().y;
  EXPECT_GT(launchHeight, 150.0f);

  bool passed140 = false;
  for (int i = 0; i < 240 && Rocket() != nullptr; ++i) {
    Step();
    if (Rocket() != nullptr && Rocket()->transform()->position().y < 140.0f) passed140 = true;
  }
  ASSERT_EQ(Rocket(), nullptr) << "the rocket burst";
  EXPECT_TRUE(passed140) << "it came down through the cluster height";
  ASSERT_TRUE(effects[0]);
  EXPECT_TRUE(effects[0]->activeInHierarchy()) << "the standard blast for a fresh install's skin";
  EXPECT_LT(glm::length(effects[0]->transform()->position() - aimed), 2.0f);
  EXPECT_EQ(shots, (std::vector<std::string>{"rocket fired 13 left", "impact Floor (rocket)"}));

  EXPECT_EQ(GameManager::RocketsLeft, 13);
  Step();
  EXPECT_EQ(GameObject::Find("RocketLeftText")->GetComponent<platform::TextLabel>()->text, "13");

  // Ready again: the rig returns, the launcher shows, and the next press arms as the first did.
  StepSeconds(0.6f);
  EXPECT_FALSE(ShootController::RocketInPlay);
  EXPECT_FALSE(ShootController::ReadyToFire);
  EXPECT_TRUE(rig->IsInState("Idle"));
  EXPECT_TRUE(holder->activeInHierarchy());
  EXPECT_EQ(platform::Camera::view(), GameObject::Find("Main Camera")->GetComponent<platform::Camera>());
  input.Press({270.0f, 480.0f});
  frames = 0;
  while (!ShootController::ReadyToFire && frames < 60) {
    Step();
    ++frames;
  }
  EXPECT_TRUE(ShootController::ReadyToFire);
}

TEST_F(ShotEndToEndTest, LastShotFollowsTheRocketWithItsOwnCamera) {
  Step(2);
  // The only enemy stands where the start view meets the ground: the marker covers it.
  GameObject* enemy = GameObject::FindWithTag("Enemy");
  GameObject* marker = GameObject::Find("AimMarker");
  enemy->transform()->SetPosition(marker->transform()->position());
  enemy->AddComponent<platform::BoxCollider>();
  input.Tap({270.0f, 480.0f}).Press({270.0f, 480.0f});
  Step(2);
  ASSERT_TRUE(GameManager::LastMen);
  for (int i = 0; i < 60 && !ShootController::ReadyToFire; ++i) Step();
  input.Release();
  Step(2);  // fired, then started
  ASSERT_NE(Rocket(), nullptr);
  auto* follow = Rocket()->transform()->Find("FollowCam")->gameObject()->GetComponent<platform::Camera>();
  EXPECT_EQ(platform::Camera::view(), follow) << "the follow camera takes the view";
  for (int i = 0; i < 240 && Rocket() != nullptr; ++i) Step();
  ASSERT_EQ(Rocket(), nullptr);
  platform::Camera* view = platform::Camera::view();
  EXPECT_EQ(view, GameObject::Find("Main Camera")->GetComponent<platform::Camera>())
      << "the main camera returns when the rocket is gone, not " << view->gameObject()->name() << " under "
      << (view->transform()->parent() ? view->transform()->parent()->gameObject()->name() : "");
}

}  // namespace
}  // namespace game
