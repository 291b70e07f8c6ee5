#pragma once
// Fixture for scene tests of the game flow: a fresh program (engine, statics, store in memory,
// SDK stand-ins), the real game scene registered under build index 1 with a chosen number of
// "Enemy" objects, and helpers that read what a player would see.

#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsManager.h"
#include "content/Scenes.h"
#include "flow/GameManager.h"
#include "flow/GameSettings.h"
#include "flow/LevelEvents.h"
#include "flow/SdkSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/Haptics.h"
#include "platform/store/Store.h"

namespace game::testing {

inline constexpr const char* kTestAttributionKey = "TESTATTRIBUTIONKEY00000000000032";

class GameFlowTest : public platform::testing::SceneTest {
 protected:
  struct Event {
    LevelEventKind kind;
    std::string detail;
  };

  void SetUp() override {
    SceneTest::SetUp();
    ResetServices();
    events_.clear();
    // The development keys and ad unit ids, so the scene's ad controller starts as in a build.
    EXPECT_EQ(SdkSettings::Load(platform::FindSdkConfigPath()), "");
    SdkSettings::Config.attributionKey = kTestAttributionKey;
    LevelEvents::SetListener([this](LevelEventKind kind, std::string_view detail) {
      events_.push_back({kind, std::string(detail)});
    });
  }
  void TearDown() override {
    SceneTest::TearDown();
    ResetServices();
  }

  // The store and the stand-ins keep state of their own; a test starts as a fresh install.
  static void ResetServices() {
    platform::Store::ResetStatics();
    platform::Analytics::ResetStatics();
    platform::Haptics::ResetStatics();
    platform::Attribution::ResetStatics();
  }

  /// Registers the game scene with `enemies` living enemies in it (re-created on every reload)
  /// and loads it, as the boot scene would. Its GameManager starts in the next frame.
  void LoadLevel(int enemies = 1) {
    RegisterLevel(enemies);
    platform::SceneManager::LoadSceneImmediate(content::kGameSceneIndex);
  }
  void RegisterLevel(int enemies) {
    enemyCount_ = enemies;
    platform::SceneManager::RegisterScene(content::kGameSceneIndex, "Game", [this] {
      content::BuildGameScene();
      // The flow's own tests watch the request flags themselves; the ad controller would
      // consume them (and freeze the game for its interstitials). Tests of ads keep it.
      if (!withAdController_) platform::DestroyImmediate(platform::GameObject::FindWithTag(AdsManager::kTag));
      for (int i = 0; i < enemyCount_; ++i) platform::GameObject::Create("Soldier")->SetTag("Enemy");
    });
  }

  /// The level controller of the current scene.
  GameManager& Manager() {
    platform::GameObject* object = platform::GameObject::Find("GameManager");
    EXPECT_NE(object, nullptr);
    return *object->GetComponent<GameManager>();
  }

  /// Whether the scene object is shown (active in the hierarchy).
  static bool Shown(const platform::Ref<platform::GameObject>& object) {
    return object && object->activeInHierarchy();
  }

  /// Kills every enemy: their tag changes, as a ragdoll's does when it dies.
  static void KillAllEnemies() {
    for (platform::GameObject* enemy : platform::GameObject::FindGameObjectsWithTag("Enemy")) enemy->SetTag("Dead");
  }

  /// Steps frames until scaled game time has advanced by `seconds`.
  void StepGameSeconds(double seconds) {
    const double until = platform::Time::timeAsDouble + seconds;
    while (platform::Time::timeAsDouble < until) Step();
  }

  std::vector<std::string> ProgressionEvents(platform::ProgressionStatus status) const {
    std::vector<std::string> out;
    for (const platform::AnalyticsEvent& e : platform::Analytics::Events()) {
      if (e.kind == platform::AnalyticsEvent::Kind::Progression && e.status == status) out.push_back(e.progression);
    }
    return out;
  }

  int CountEvents(LevelEventKind kind) const {
    int count = 0;
    for (const Event& e : events_) count += e.kind == kind ? 1 : 0;
    return count;
  }

  static void SetStage(int world, int subStage, int progress) {
    platform::Store::SetInt("World", world);
    platform::Store::SetInt("SubStage", subStage);
    platform::Store::SetInt("Progress", progress);
  }

  std::vector<Event> events_;
  int enemyCount_ = 0;
  bool withAdController_ = false;
};

}  // namespace game::testing
