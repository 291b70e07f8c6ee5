// The state hash: the same state gives the same hash however it was reached, and every part it
// covers (stored values, object count, rigid bodies, the game's own values) changes it.

#include "platform/app/StateHash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Random.h"
#include "platform/store/Store.h"
#include "tests/platform/physics/PhysicsSceneFixture.h"

namespace platform {
namespace {

class StateHashTest : public testing::PhysicsSceneTest {
 protected:
  // A box falling onto a floor, a stored value, 30 fixed steps: the state hashed.
  std::uint64_t HashAfter(const std::function<void()>& change = {}) {
    // One test calls this several times, so each run starts from a reset engine; otherwise a
    // second floor and crate would join the first.
    Engine::Reset();
    Floor();
    DynamicBox("Crate", Vector3(0.0f, 3.0f, 0.0f));
    Store::SetInt("Progress", 3);
    Store::SetFloat("Cash", 125.0f);
    FixedSteps(30);
    // The change comes after the last step, so the fall is the same in each run and a different
    // hash can only come from the change itself.
    if (change) change();
    return StateHash::Compute();
  }

  // HashGameValue is a static function and has no fixture to read from, so its value is static
  // too.
  static inline int gameValue = 0;
  static void HashGameValue(StateHasher& hasher) { hasher.AddInt(gameValue); }
};

TEST_F(StateHashTest, SameRunGivesTheSameHash) {
  const std::uint64_t first = HashAfter();
  EXPECT_EQ(first, HashAfter());
  EXPECT_EQ(StateHash::Format(first).size(), 16u);
}

TEST_F(StateHashTest, StoredValuesCountWhateverOrderTheyWereWritten) {
  const std::uint64_t forward = HashAfter([] {
    Store::SetInt("A", 1);
    Store::SetInt("B", 2);
  });
  const std::uint64_t backward = HashAfter([] {
    Store::SetInt("B", 2);
    Store::SetInt("A", 1);
  });
  EXPECT_EQ(forward, backward);
}

TEST_F(StateHashTest, EveryCoveredPartChangesTheHash) {
  const std::uint64_t base = HashAfter();
  // Each change touches one thing. "Progress" already holds the integer 3, so storing 3.0 alters
  // only its type, and the random draw alters the generator but no object or stored value.
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a body moved a tenth of a millimetre",
       [] {
         Rigidbody* body = GameObject::Find("Crate")->GetComponent<Rigidbody>();
         body->transform()->SetPosition(body->position() + Vector3(0.0001f, 0.0f, 0.0f));
       }},
      {"a body's speed", [] { GameObject::Find("Crate")->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 1.0f}); }},
      {"one more object", [] { GameObject::Create("Extra"); }},
      {"an inactive object counts too", [] { GameObject::Create("Hidden")->SetActive(false); }},
      {"a stored value", [] { Store::SetFloat("Cash", 126.0f); }},
      {"a stored key's type", [] { Store::SetFloat("Progress", 3.0f); }},
      {"a new stored key", [] { Store::SetInt("World", 1); }},
      {"one more random draw", [] { Random::Value(); }},
  };
  for (const auto& c : cases) EXPECT_NE(HashAfter(c.change), base) << c.what;
  // Registers the game part inside the change, so it happens after HashAfter has reset the engine.
  const auto withGameValue = [](int value) {
    return [value] {
      StateHash::SetGamePart(&HashGameValue);
      gameValue = value;
    };
  };
  // The two runs are compared with each other and not with base, because registering a game part
  // might alter the hash by itself. Here only the value differs, 0 against 1.
  EXPECT_NE(HashAfter(withGameValue(0)), HashAfter(withGameValue(1))) << "the game's own value";
}

}  // namespace
}  // namespace platform
