// The launcher position and the projectiles as the game scene builds them: every reference set,
// the aim reaching the whole town from its limits, the heights the rules rely on, and templates
// that carry what rockets and bomblets need.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/AimRig.h"
#include "content/RocketTemplates.h"
#include "content/Scenes.h"
#include "flow/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/Store.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "weapons/AnimHideChopper.h"
#include "weapons/ClusterBomb.h"
#include "weapons/MoveCam.h"
#include "weapons/RaycastAndMoveSphere.h"
#include "weapons/RocketToDestination.h"
#include "weapons/ShootController.h"

namespace game {
namespace {

using platform::FieldKind;
using platform::FieldView;
using platform::GameObject;
using platform::Vector3;

// Names of reference fields that are empty (lists: empty entries).
class EmptyReferences : public platform::Visitor {
 public:
  // Entries keep the order of the visit. A single reference is listed by its field name, a list
  // entry by name and index, so the third slot of a list called ExplosionFx would read
  // ExplosionFx[2].
  std::vector<std::string> empty;

 protected:
  // Called by a component's Visit for a field it exposes. Kinds other than Ref and RefList fall
  // through both tests and are ignored, so a plain number or flag can't be reported here.
  void OnField(std::string_view name, const FieldView& field) override {
    if (field.kind == FieldKind::Ref && !field.As<platform::RefBase>().GetObject()) empty.emplace_back(name);
    // Lists are read through the view's own size and at functions, so no element type is needed. A
    // list with no entries adds nothing, which is why a test that needs entries must check the
    // size itself.
    if (field.kind == FieldKind::RefList)
      for (std::size_t i = 0; i < field.list->size(field.data); ++i)
        if (!field.list->at(field.data, i).GetObject()) empty.emplace_back(std::string(name) + "[" + std::to_string(i) + "]");
  }
};

// Works for any component with a Visit method. A new finder is made on each call, so calling it
// twice on one component gives the same names rather than a doubled list.
template <class T>
std::vector<std::string> EmptyIn(T& component) {
  EmptyReferences finder;
  component.Visit(finder);
  return finder.empty;
}

// Loads the real game scene for each test, with touches fed from a script instead of a device.
class AimRigContentTest : public platform::testing::SceneTest {
 protected:
  // The services are added before the scene is loaded, so they are already there when its objects
  // are built. A failed load is fatal, and GoogleTest then skips the test body.
  void SetUp() override {
    SceneTest::SetUp();
    platform::Store::ResetStatics();
    // The system receives the address of the fixture's own member, so the member has to outlive
    // the engine's use of it. TearDown runs before members are destroyed, which keeps that order.
    platform::Engine::AddService<platform::InputSystem>(&input);
    platform::Engine::AddService<platform::UiSystem>();
    // The builder runs when the scene is loaded, not here. It wraps the normal scene and adds one
    // bare object tagged as an enemy.
    platform::SceneManager::RegisterScene(content::kGameSceneIndex, "Game", [] {
      content::BuildGameScene();
      GameObject::Create("Soldier")->SetTag("Enemy");  // so the level is not won at once
    });
    ASSERT_TRUE(platform::SceneManager::LoadSceneImmediate(content::kGameSceneIndex));
  }
  // The store is cleared after the scene goes, so values written while the scene is torn down
  // don't reach the next test either.
  void TearDown() override {
    SceneTest::TearDown();
    platform::Store::ResetStatics();
  }
  platform::ScriptedInputSource input;
};

// Walks from the rig to the camera, the panel and the marker by object name, so renaming one of
// them in the scene builder breaks this test.
TEST_F(AimRigContentTest, EveryReferenceOfTheRigIsSet) {
  Step();
  GameObject* rig = GameObject::Find("AimRig");
  ASSERT_NE(rig, nullptr);
  GameObject* camera = GameObject::Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->transform()->parent(), rig->transform()) << "the rig is the camera's animated parent";
  auto* aim = camera->GetComponent<MoveCam>();
  ASSERT_NE(aim, nullptr);
  // The camera's aim script must point at the animator of the very object that is its parent, not
  // at some other animator in the scene.
  EXPECT_EQ(aim->AnimatedParent.Get(), rig->GetComponent<platform::Animator>());
  // The second call only runs on failure, where it prints the names of the unset fields.
  EXPECT_TRUE(EmptyIn(*aim).empty()) << ::testing::PrintToString(EmptyIn(*aim));
  EXPECT_TRUE(EmptyIn(*rig->GetComponent<ShootController>()).empty());
  EXPECT_TRUE(EmptyIn(*rig->GetComponent<AnimHideChopper>()).empty());
  EXPECT_TRUE(EmptyIn(*rig->GetComponent<RaycastAndMoveSphere>()).empty());
  EXPECT_EQ(rig->GetComponent<ShootController>()->TheCamera.Get(), camera);

  GameObject* panel = GameObject::Find("AimingPanel");
  ASSERT_NE(panel, nullptr);
  auto* panelAnimator = panel->GetComponent<platform::Animator>();
  ASSERT_NE(panelAnimator, nullptr);
  // The panel and the rig have separate animators, and both must know the same parameter name.
  EXPECT_TRUE(panelAnimator->HasParameter("Aiming"));
  EXPECT_TRUE(rig->GetComponent<platform::Animator>()->HasParameter("Aiming"));

  GameObject* marker = GameObject::Find("AimMarker");
  for (const char* side : {"PointR", "PointL"}) {
    GameObject* point = GameObject::Find(side);
    ASSERT_NE(point, nullptr) << side;
    EXPECT_EQ(point->transform()->parent(), marker->transform()) << side << " moves with the marker";
  }
}

// Ties the scene's heights to the constant used by the rocket code. Moving the floor or the launch
// point without the other, or raising the cluster height, shows up here.
TEST_F(AimRigContentTest, HeightsLetRocketsComeDownThroughTheClusterHeight) {
  Step();
  EXPECT_FLOAT_EQ(GameObject::Find("Floor")->transform()->position().y, 117.0f);
  const float launch = GameObject::Find("LaunchPoint")->transform()->position().y;
  // The margin of 10 means a rocket starts clearly above the height at which clusters matter and
  // has to pass down through it.
  EXPECT_GT(launch, RocketToDestination::kClusterHeight + 10.0f);
  // With the floor at 117 the launch point may lie between 154 and 160.
  EXPECT_NEAR(launch, 117.0f + 40.0f, 3.0f) << "about 40 above the ground";
}

// From the limits of the drag, the aim reaches past every side of the town (x -35..35, z 35..101).
TEST_F(AimRigContentTest, DragLimitsReachTheWholeTown) {
  Step();
  // A first tap starts the game. The check on GameStarted two lines down makes sure of it, so a
  // later miss is about the aim and not about a game that never began.
  input.Tap({270.0f, 480.0f});
  Step();
  ASSERT_TRUE(GameManager::GameStarted);
  GameObject* marker = GameObject::Find("AimMarker");
  auto* aim = GameObject::Find("Main Camera")->GetComponent<MoveCam>();
  struct Case {
    platform::Vector2 to;  // from a press at the middle of the screen
    int axis;              // 0: x, 2: z
    float beyond;          // the marker passes this coordinate, away from the town's middle
    bool above;            // ... going up (true) or down (false)
  };
  // The targets lie far outside the screen, so it is the aim's limit and not the length of the
  // drag that decides where the marker ends.
  const Case cases[] = {{{270.0f, 2000.0f}, 2, 101.0f, true},    // dragged up: past the far end
                        {{270.0f, -2000.0f}, 2, 35.0f, false},   // down: before the near end
                        {{-2000.0f, 480.0f}, 0, -35.0f, false},  // left: past the left side
                        {{2000.0f, 480.0f}, 0, 35.0f, true}};    // right: past the right side
  for (const Case& c : cases) {
    // Both offsets go back to their starting values before each drag. Otherwise the upward drag
    // would still be in the aim when the downward one begins, and the cases would depend on their
    // order.
    aim->fingerUpPlus = MoveCam::kStartFingerUpPlus;
    aim->fingerUpPlusX = MoveCam::kStartFingerUpPlusX;
    input.Press({270.0f, 480.0f}).Move(c.to).Release();
    // Gives the press, the move and the release a few frames to act before the marker is read.
    Step(4);
    // The axis indexes the vector directly, 0 for x and 2 for z. For the drag to the right the
    // marker's x must be above 35, for the one to the left below -35.
    const float at = marker->transform()->position()[c.axis];
    EXPECT_TRUE(c.above ? at > c.beyond : at < c.beyond) << "drag to " << c.to.x << "," << c.to.y << ": marker at " << at;
    Step(40);  // the cancelled aim goes back to idle
  }
}

// The pointer is tested while held at the middle of the screen and again after moving away from
// it, because an element that takes touches may cover only one of the two places.
TEST_F(AimRigContentTest, TheCrosshairNeverCatchesThePointer) {
  Step();
  input.Tap({270.0f, 480.0f});
  Step();
  // There is no release after this press, so the finger is still down for both checks.
  input.Press({270.0f, 480.0f});
  Step(30);  // aimed: the crosshair is shown
  EXPECT_FALSE(platform::EventSystem::IsPointerOverUI());
  input.Move({200.0f, 300.0f});
  Step();
  EXPECT_FALSE(platform::EventSystem::IsPointerOverUI());
}

// Inspects the templates themselves, without making copies or running a frame, so it sees the
// state that copies start from.
TEST_F(AimRigContentTest, TemplatesCarryWhatTheirProjectilesNeed) {
  const content::RocketTemplates templates = content::BuildRocketTemplates();
  // The player's rocket and the split rocket must pass the same checks. What only the player's
  // rocket has is tested after the loop.
  for (GameObject* rocketTemplate : {templates.rocket, templates.splitRocket}) {
    auto* flight = rocketTemplate->GetComponent<RocketToDestination>();
    ASSERT_NE(flight, nullptr);
    ASSERT_EQ(flight->ExplosionFx.size(), 4u);
    for (const auto& effect : flight->ExplosionFx) {
      ASSERT_TRUE(effect);
      // Effects wait switched off under the rocket. Being children, they are copied together with
      // it, so one rocket's explosion is not shared with another.
      EXPECT_FALSE(effect->activeSelf()) << effect->name();
      EXPECT_EQ(effect->transform()->parent(), rocketTemplate->transform());
      // The effect is inactive at this point, so the search has to be told to include inactive
      // objects.
      EXPECT_FALSE(effect->GetComponentsInChildren<platform::ParticleSystem>(true).empty()) << effect->name();
      EXPECT_NE(effect->GetComponent<platform::AudioSource>(), nullptr) << effect->name();
    }
    auto* body = rocketTemplate->GetComponent<platform::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // A kinematic body is moved by code and not by forces, and a trigger collider reports contacts
    // without pushing what it touches. Both are needed for a rocket that follows its own path and
    // still notices a hit.
    EXPECT_TRUE(body->isKinematic());
    auto* trigger = rocketTemplate->GetComponent<platform::Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_NE(rocketTemplate->transform()->Find("SmokeTrail"), nullptr);
    EXPECT_EQ(flight->ClusterBomb.Get(), templates.cluster) << "clusters drop from split rockets too";
    EXPECT_EQ(rocketTemplate->layer(), content::kProjectileLayer) << "out of the aim ray's way";
  }
  auto* player = templates.rocket->GetComponent<RocketToDestination>();
  EXPECT_TRUE(player->CanBeSplit);
  // A split uses the other template as its source, so the link must lead to exactly that object.
  EXPECT_EQ(player->RocketSpawn.Get(), templates.splitRocket);
  ASSERT_TRUE(player->ExtraR && player->ExtraL);
  // The two extra points lie on opposite sides of the rocket's own axis, right at positive x and
  // left at negative x. Swapping them would cross the paths of the side rockets.
  EXPECT_GT(player->ExtraR->transform()->localPosition().x, 0.0f);
  EXPECT_LT(player->ExtraL->transform()->localPosition().x, 0.0f);
  ASSERT_TRUE(player->FollowCam);
  // The camera belongs to the template but starts switched off, so a new rocket does not take over
  // the view by itself.
  EXPECT_FALSE(player->FollowCam->activeSelf());
  auto* follow = player->FollowCam->GetComponent<platform::Camera>();
  ASSERT_NE(follow, nullptr);
  EXPECT_GT(follow->depth, 0.0f) << "above the main camera's depth";

  const std::vector<ClusterBomb*> bomblets = templates.cluster->GetComponentsInChildren<ClusterBomb>(true);
  ASSERT_GE(bomblets.size(), 6u);
  for (ClusterBomb* bomb : bomblets) {
    // Any unset reference of a bomblet counts as a failure, which also covers the ExplodeFX used
    // at the end of this loop.
    EXPECT_TRUE(EmptyIn(*bomb).empty());
    EXPECT_NE(bomb->GetComponent<platform::Rigidbody>(), nullptr);
    auto* trigger = bomb->GetComponent<platform::Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_FALSE(bomb->ExplodeFX->activeSelf());
  }
}

}  // namespace
}  // namespace game
