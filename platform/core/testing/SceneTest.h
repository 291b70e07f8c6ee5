#pragma once
// Scene-test fixture: every test starts from a fresh engine (no objects, no services, no
// scenes, time and statics at program-start values), builds its objects in code and steps
// frames of 1/60 s.
//
//   class GameManagerTest : public platform::testing::SceneTest {};
//   TEST_F(GameManagerTest, WinsWhenNoEnemyLeft) {
//     auto* manager = Make("GameManager")->AddComponent<GameManager>();
//     Step(3);
//     ...
//   }

#include <gtest/gtest.h>

#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace platform::testing {

class SceneTest : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  /// A new root object in the active scene.
  GameObject* Make(std::string_view name = "GameObject") { return GameObject::Create(name); }
  GameObject* Make(std::string_view name, GameObject* parent) {
    return GameObject::Create(name, parent->transform());
  }
  /// Runs `frames` frames of `delta` real seconds each.
  void Step(int frames = 1, float delta = kFrame) {
    for (int i = 0; i < frames; ++i) Engine::Frame(delta);
  }
  /// Runs frames of 1/60 s until at least `seconds` of real time have passed.
  void StepSeconds(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.999f);
    Step(frames);
  }
};

}  // namespace platform::testing
