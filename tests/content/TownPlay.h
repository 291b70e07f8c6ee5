#pragma once
// Fixture for playing the test town headless as a player would, with scripted input: the game
// scene with its town loaded, the level started, and shots aimed by a finger that keeps dragging
// until the aim marker is on the target. The destruction report is recorded line by line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/TestTown.h"
#include "destruction/DestructionEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"
#include "weapons/ShootController.h"

namespace game::testing {

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

class TownPlayTest : public platform::testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    platform::Store::ResetStatics();
    platform::Engine::AddService<platform::InputSystem>(&input);
    platform::Engine::AddService<platform::UiSystem>();
    DestructionEvents::SetListener([this](DestructionEventKind kind, std::string_view detail) {
      log.push_back(std::string(DestructionEvents::Name(kind)) + " " + std::string(detail));
    });
    platform::SceneManager::RegisterScene(content::kGameSceneIndex, "Game", &content::BuildGameSceneWithTown);
    ASSERT_TRUE(platform::SceneManager::LoadSceneImmediate(content::kGameSceneIndex));
    Step(2);
    input.Tap({270.0f, 480.0f});
    Step();
  }
  void TearDown() override {
    SceneTest::TearDown();
    platform::Store::ResetStatics();
  }

  static Vector3 Marker() { return GameObject::Find("AimMarker")->transform()->position(); }

  /// Aims (below), releases and waits until the shot has landed and its blast has run. False when
  /// the marker never got there.
  bool Shoot(const Vector3& target, float tolerance = 1.0f) {
    if (!Aim(target, tolerance)) return false;
    input.Release();
    Step();
    for (int i = 0; i < 300 && ShootController::RocketInPlay; ++i) Step();
    StepSeconds(0.3f);  // the delayed push and a few steps of the fall
    return true;
  }

  /// Presses and drags until the marker is within `tolerance` of `target` on the ground plane and
  /// the launcher is armed; the finger stays down. False (finger lifted) when it never got there.
  bool Aim(const Vector3& target, float tolerance = 1.0f) {
    Vector2 finger{270.0f, 480.0f};
    input.Press(finger);
    Step();
    float sideways = 1.0f;  // which way a horizontal drag turns the aim, learnt on the way
    float lastErrorX = 0.0f;
    bool on = false;
    for (int frame = 0; frame < 240 && !on; ++frame) {
      const Vector3 marker = Marker();
      const float errorX = target.x - marker.x, errorZ = target.z - marker.z;
      on = std::abs(errorX) < tolerance && std::abs(errorZ) < tolerance && ShootController::ReadyToFire;
      if (on) break;
      if (frame > 0 && std::abs(errorX) > std::abs(lastErrorX) + 0.05f) sideways = -sideways;
      lastErrorX = errorX;
      // About 1.5 pixels a metre, never more than a finger's flick a frame.
      finger.x += std::clamp(sideways * errorX * 1.5f, -12.0f, 12.0f);
      finger.y += std::clamp(errorZ * 1.2f, -12.0f, 12.0f);
      input.Move(finger);
      Step();
    }
    if (!on) {
      input.Release();
      Step();
      return false;
    }
    return true;
  }

  int Logged(const std::string& prefix) const {
    int count = 0;
    for (const std::string& line : log) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }

  platform::ScriptedInputSource input;
  std::vector<std::string> log;
};

}  // namespace game::testing
