// Start-up: the boot scene brings up the SDKs and then loads the game scene.

#include <gtest/gtest.h>

#include "flow/AttributionInit.h"
#include "flow/Boot.h"
#include "tests/flow/GameFlowTest.h"

namespace game {
namespace {

using platform::Attribution;
using platform::AttributionCallKind;
using platform::Engine;
using platform::SceneManager;
using testing::GameFlowTest;
using testing::kTestAttributionKey;

// Follows start-up from the boot scene to the game scene. Boot brings up analytics and attribution
// at once and loads the game scene half a second later, while a return from pause makes each live
// attribution component connect again. The recorded attribution calls serve as evidence of what
// ran and in which order.
class BootTest : public GameFlowTest {
 protected:
  void LoadBoot() {
    // Boot loads the game scene by itself later, so that scene must be registered before boot
    // begins.
    RegisterLevel(1);
    SceneManager::RegisterScene(content::kBootSceneIndex, "Boot", &content::BuildBootScene);
    SceneManager::LoadSceneImmediate(content::kBootSceneIndex);
  }
};

TEST_F(BootTest, StartBringsUpAnalyticsAndAttribution) {
  LoadBoot();
  Step();
  EXPECT_TRUE(platform::Analytics::IsInitialized());
  EXPECT_TRUE(platform::Analytics::IsSubscribedToAdImpressions());
  const std::vector<platform::AttributionCall>& calls = Attribution::Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, AttributionCallKind::GetInstance);
  EXPECT_EQ(calls[1].kind, AttributionCallKind::SetAppStoreType);
  EXPECT_EQ(calls[1].storeType, platform::AppStoreType::GooglePlay);
  // Connect comes last, after the store type has been set on the instance.
  EXPECT_EQ(calls[2].kind, AttributionCallKind::Connect);
  for (const platform::AttributionCall& call : calls) EXPECT_EQ(call.key, kTestAttributionKey);
}

TEST_F(BootTest, GameSceneLoadsOnlyAfterHalfASecond) {
  LoadBoot();
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  StepGameSeconds(0.45);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  EXPECT_EQ(platform::GameObject::Find("GameManager"), nullptr);
  // 0.45 and 0.1 seconds together pass the half second, which brackets the load between the two
  // checks.
  StepGameSeconds(0.1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  Step();
  EXPECT_NE(platform::GameObject::Find("GameManager"), nullptr);
  EXPECT_EQ(platform::GameObject::Find("Boot"), nullptr) << "the boot scene ends with the change";
}

TEST_F(BootTest, ResumeReconnectsThroughEveryLiveComponentAndPauseDoesNothing) {
  LoadBoot();
  Make("AttributionInit")->AddComponent<AttributionInit>();
  Step();
  ASSERT_EQ(Attribution::ConnectCount(), 2) << "Boot and AttributionInit each connect when they start";
  Engine::SendApplicationPause(true);
  EXPECT_EQ(Attribution::ConnectCount(), 2);
  Engine::SendApplicationPause(false);
  // Two components connect once more each: 2 + 2 = 4. The pause itself added nothing.
  EXPECT_EQ(Attribution::ConnectCount(), 4);
  EXPECT_EQ(Attribution::GetInstance(kTestAttributionKey).Connects(), 4);
}

TEST_F(BootTest, GameSceneCarriesTheAttributionReconnect) {
  LoadLevel(1);
  Step();
  // Loaded without the boot scene, so this one connect comes from the game scene's own component.
  EXPECT_EQ(Attribution::ConnectCount(), 1);
  Engine::SendApplicationPause(false);
  EXPECT_EQ(Attribution::ConnectCount(), 2);
}

}  // namespace
}  // namespace game
