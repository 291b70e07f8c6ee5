#pragma once
// Scene-test helpers for physics: objects with colliders and bodies in one line, fixed steps.

#include <string>
#include <vector>

#include "platform/core/testing/SceneTest.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform::testing {

/// Writes down every physics callback its object gets.
class ContactRecorder : public Component {
 public:
  std::vector<std::string> events;  ///< "collision Floor", "enter Wall", "exit Wall"
  int stays = 0;
  float lastImpulse = 0.0f;
  int lastContacts = 0;

  void OnCollisionEnter(const Collision& c) override {
    events.push_back("collision " + c.gameObject->name());
    lastImpulse = glm::length(c.impulse);
    lastContacts = c.contactCount();
  }
  void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.name()); }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.name()); }
};

class PhysicsSceneTest : public SceneTest {
 protected:
  static constexpr float kFixed = 0.02f;

  /// Frames of exactly one fixed step each.
  void FixedSteps(int steps) { Step(steps, kFixed); }

  GameObject* StaticBox(std::string_view name, Vector3 position, Vector3 size) {
    GameObject* object = Make(name);
    object->transform()->SetPosition(position);
    object->AddComponent<BoxCollider>()->SetSize(size);
    return object;
  }
  GameObject* Floor() { return StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(100, 1, 100)); }

  Rigidbody* DynamicBox(std::string_view name, Vector3 position, Vector3 size = Vector3(1.0f)) {
    GameObject* object = StaticBox(name, position, size);
    return object->AddComponent<Rigidbody>();
  }
};

}  // namespace platform::testing
