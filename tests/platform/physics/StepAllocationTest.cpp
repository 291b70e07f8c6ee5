// The physics step allocates nothing once its lists have grown to the scene: counted by
// replacing the global allocation functions of this test binary (Bullet allocates through its
// own pools, not through these).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/platform/physics/PhysicsSceneFixture.h"

namespace {
std::atomic<long> gAllocations{0};

void* Allocate(std::size_t size) {
  ++gAllocations;
  return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace platform {
namespace {

// Moves its object by code every fixed step, as a launcher rig or a driven vehicle does.
class Carrier : public Component {
 public:
  void FixedUpdate() override { transform()->SetPosition(transform()->position() + Vector3(0.02f, 0, 0)); }
};

class StepAllocations : public testing::PhysicsSceneTest {};

TEST_F(StepAllocations, StepsWithMovingBodiesAllocateNothing) {
  Floor();
  GameObject* parent = Make("Crates");
  for (int i = 0; i < 40; ++i) {
    Rigidbody* crate = DynamicBox("Crate", Vector3(float(i % 5) * 1.5f, 1.0f + float(i / 5) * 1.2f, 0));
    // Some crates hang under another object: the write-back orders parents before children.
    if (i % 2) crate->transform()->SetParent(parent->transform());
  }
  GameObject* zone = StaticBox("Zone", Vector3(3, 1, 0), Vector3(2.0f));
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  // A kinematic body moved by code, with colliders on a child object.
  Rigidbody* cart = DynamicBox("Cart", Vector3(-6, 0.5f, 0));
  cart->SetIsKinematic(true);
  cart->gameObject()->AddComponent<Carrier>();
  GameObject* load = Make("Load", cart->gameObject());
  load->transform()->SetLocalPosition(Vector3(0, 1, 0));
  load->AddComponent<BoxCollider>();
  FixedSteps(5);
  const long before = gAllocations;
  FixedSteps(40);  // falling, landing, entering and leaving the trigger
  EXPECT_EQ(gAllocations - before, 0);
}

}  // namespace
}  // namespace platform
