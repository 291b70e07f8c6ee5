// The scene content: the game scene wires every reference of its level controller to a real
// scene object and binds its controls to existing operations; the boot scene holds Boot.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/AimRig.h"
#include "content/Scenes.h"
#include "flow/Boot.h"
#include "flow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"

namespace game {
namespace {

using platform::FieldKind;
using platform::FieldView;
using platform::GameObject;

// Root objects the game scene builds; lookups only see active objects, so the search starts
// from these and includes inactive descendants.
const char* const kGameSceneRoots[] = {"GameManager", "AttributionInit", "Main Camera", "Floor", "Effects", "Canvas"};

class ScenesTest : public platform::testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    content::RegisterScenes();
  }

  // Gathers the components root by root, in the order of the root list. A missing root is reported
  // and skipped by hand, because the fatal gtest assertions can't be used in a function that
  // returns a value.
  template <class T>
  static std::vector<T*> InGameScene() {
    std::vector<T*> found;
    for (const char* name : kGameSceneRoots) {
      GameObject* root = GameObject::Find(name);
      EXPECT_NE(root, nullptr) << name;
      if (!root) continue;
      for (T* component : root->GetComponentsInChildren<T>(true)) found.push_back(component);
    }
    return found;
  }
};

// Collects the names of reference fields that are empty or point at nothing.
class EmptyReferenceFinder : public platform::Visitor {
 public:
  std::vector<std::string> empty;
  // Counts single references and list entries, set or not. An empty list adds a name to the empty
  // ones but nothing here.
  int references = 0;

 protected:
  // Called for each field of the visited object; kinds other than references and reference lists
  // are ignored. A list of three whose second entry is unset adds 3 to the count and reports the
  // field's name followed by [1].
  void OnField(std::string_view name, const FieldView& field) override {
    if (field.kind == FieldKind::Ref) {
      ++references;
      if (!field.As<platform::RefBase>().GetObject()) empty.emplace_back(name);
    } else if (field.kind == FieldKind::RefList) {
      const std::size_t size = field.list->size(field.data);
      if (size == 0) empty.emplace_back(std::string(name) + " (empty list)");
      for (std::size_t i = 0; i < size; ++i) {
        ++references;
        if (!field.list->at(field.data, i).GetObject()) empty.emplace_back(std::string(name) + "[" + std::to_string(i) + "]");
      }
    }
  }
};

TEST_F(ScenesTest, GameSceneHasOneGameManagerWithEveryReferenceSet) {
  ASSERT_TRUE(platform::SceneManager::LoadSceneImmediate(content::kGameSceneIndex));
  const std::vector<GameManager*> managers = InGameScene<GameManager>();
  ASSERT_EQ(managers.size(), 1u);
  EmptyReferenceFinder finder;
  managers.front()->Visit(finder);
  // A lower bound on the fields seen: without it the next check would also pass if the visit
  // reported no references at all.
  EXPECT_GE(finder.references, 18);
  EXPECT_TRUE(finder.empty.empty()) << "empty: " << ::testing::PrintToString(finder.empty);
}

TEST_F(ScenesTest, PanelsBannersOffersAndEffectsStartHidden) {
  ASSERT_TRUE(platform::SceneManager::LoadSceneImmediate(content::kGameSceneIndex));
  GameManager& manager = *InGameScene<GameManager>().front();
  // The list holds pointers to the manager's own reference fields, so each must be tested for
  // being set before it is followed to its object.
  for (const auto* ref : {&manager.WinBackingFade, &manager.LoseBackingFade, &manager.WinPanel, &manager.LosePanel,
                          &manager.BonusMessage, &manager.NewWorldUnlockedMessage, &manager.Confetti,
                          &manager.OutOfAmmo, &manager.RapidFireOnText, &manager.Plus5Button, &manager.ClusterButton,
                          &manager.SplitButton}) {
    ASSERT_TRUE(*ref);
    // Being hidden through an inactive parent counts as well, since the whole chain of parents is
    // considered.
    EXPECT_FALSE((*ref)->activeInHierarchy()) << (*ref)->name();
  }
  for (const auto& object : manager.RemoveOnGameStart) EXPECT_TRUE(object->activeInHierarchy()) << object->name();
  EXPECT_TRUE(manager.LevelText->gameObject()->activeInHierarchy());
  EXPECT_TRUE(manager.CallToActionText->gameObject()->activeInHierarchy());
}

TEST_F(ScenesTest, EveryBoundControlCallsAnExistingOperation) {
  ASSERT_TRUE(platform::SceneManager::LoadSceneImmediate(content::kGameSceneIndex));
  int bound = 0;
  for (platform::Button* button : InGameScene<platform::Button>()) {
    // Only a button with neither target nor operation is skipped. One with an operation but no
    // target goes on and fails the next assertion.
    if (!button->target && button->operation.empty()) continue;  // the offers' controls come with their offers
    ++bound;
    ASSERT_TRUE(button->target) << button->name();
    EXPECT_TRUE(button->target->HasOperation(button->operation)) << button->name() << " -> " << button->operation;
  }
  // Keeps the test from passing when the loop has skipped every button.
  EXPECT_GE(bound, 2);
}

TEST_F(ScenesTest, StartControlStartsTheLevel) {
  ASSERT_TRUE(platform::SceneManager::LoadSceneImmediate(content::kGameSceneIndex));
  Step();
  GameObject* start = GameObject::Find("StartButton");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(start->GetComponent<platform::Button>()->Click());
  EXPECT_TRUE(GameManager::GameStarted);
  // The lookup sees only active objects, so a null result here means hidden or gone; the object
  // may still exist.
  EXPECT_EQ(GameObject::Find("StartButton"), nullptr) << "the start control hides itself";
}

// The level's boulders are drawn as what shows of them: every triangle reaches above the ground,
// the lowest band still goes into it (no gap at its foot), and the top stands about 1.1 above.
TEST_F(ScenesTest, RocksAreDrawnAsTheirPartAboveTheGround) {
  ASSERT_TRUE(platform::SceneManager::LoadSceneImmediate(content::kGameSceneIndex));
  Step();
  int rocks = 0;
  for (platform::MeshRenderer* renderer : platform::MeshRenderer::Active()) {
    // A search limited to position 0 is a prefix test: Rock2 would match, BigRock would not.
    // Inactive or disabled renderers are left out because they draw nothing.
    if (renderer->gameObject()->name().rfind("Rock", 0) != 0 || !renderer->isActiveAndEnabled()) continue;
    const auto* filter = renderer->GetComponent<platform::MeshFilter>();
    ASSERT_TRUE(filter != nullptr && filter->sharedMesh != nullptr);
    ++rocks;
    // The ground height is a world height, so the mesh's local corners must go through this matrix
    // before they are compared with it. The 1 in the fourth component makes the object's position
    // count.
    const platform::Matrix4x4 model = renderer->transform()->localToWorldMatrix();
    const std::vector<platform::Vector3> vertices = filter->sharedMesh->GetVertices();
    const std::vector<int> triangles = filter->sharedMesh->GetTriangles(0);
    ASSERT_FALSE(triangles.empty());
    float top = -1e9f, bottom = 1e9f;
    // Each three consecutive indices form one triangle. Only corners that a triangle uses are
    // measured, so a leftover vertex in the mesh affects neither top nor bottom.
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
      float highest = -1e9f;
      for (std::size_t k = t; k < t + 3; ++k) {
        const float y = (model * platform::Vector4(vertices[static_cast<std::size_t>(triangles[k])], 1.0f)).y;
        highest = std::max(highest, y);
        bottom = std::min(bottom, y);
      }
      // Judged by the highest corner: with corners 0.6 and 0.2 below the ground and one 0.3 above,
      // the triangle passes; if the highest is 0.1 below, it fails.
      EXPECT_GE(highest, content::kGroundHeight) << "a triangle wholly under the ground";
      top = std::max(top, highest);
    }
    // Taken over the whole rock, so a single corner more than 0.5 under the ground is enough.
    // Together with the check on each triangle this means the lowest ones must cross the ground
    // line rather than lie beneath it.
    EXPECT_LT(bottom, content::kGroundHeight - 0.5f) << "the rock's foot is in the ground";
    EXPECT_NEAR(top - content::kGroundHeight, 1.1f, 0.05f);
  }
  // With no matching renderer the loop would check nothing and the test would pass, so at least
  // one rock is required.
  EXPECT_GT(rocks, 0) << "the first level scatters rocks";
}

TEST_F(ScenesTest, BootSceneHoldsBoot) {
  ASSERT_TRUE(platform::SceneManager::LoadSceneImmediate(content::kBootSceneIndex));
  GameObject* boot = GameObject::Find("Boot");
  ASSERT_NE(boot, nullptr);
  EXPECT_NE(boot->GetComponent<Boot>(), nullptr);
  // The boot scene must not bring an active game manager with it; that object belongs to the game
  // scene's roots.
  EXPECT_EQ(GameObject::Find("GameManager"), nullptr);
}

}  // namespace
}  // namespace game
