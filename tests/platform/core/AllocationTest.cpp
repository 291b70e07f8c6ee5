// The frame loop allocates nothing once a scene has settled: counted by replacing the global
// allocation functions of this test binary.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/GameObject.h"
#include "platform/core/testing/SceneTest.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace platform {
namespace {

class Busy : public Component {
 public:
  int updates = 0;
  int fixedUpdates = 0;
  int ticks = 0;
  void Start() override {
    StartSequence("Loop", Loop());
    InvokeRepeating("Tick", 0.0f, 0.05f);
  }
  void Update() override {
    ++updates;
    enemies = GameObject::CountGameObjectsWithTag("Enemy");
  }
  void FixedUpdate() override { ++fixedUpdates; }
  void Visit(Visitor& v) override { v.Operation("Tick", [this] { ++ticks; }); }
  Sequence Loop() {
    for (;;) {
      co_await Wait(0.1f);
      co_await NextFixedStep();
      co_await NextFrame();
    }
  }
  int enemies = 0;
};

class FrameAllocations : public testing::SceneTest {};

TEST_F(FrameAllocations, SteadyFramesAllocateNothing) {
  std::vector<Busy*> busy;
  for (int i = 0; i < 50; ++i) {
    GameObject* object = Make("soldier");
    object->SetTag(i % 2 ? "Enemy" : "Floor");
    busy.push_back(object->AddComponent<Busy>());
  }
  Step(30);  // warm up: every list has reached its size
  const long before = gAllocations.load();
  Step(60);
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_EQ(busy[0]->enemies, 25);
  EXPECT_GT(busy[0]->ticks, 10);
  EXPECT_EQ(busy[0]->fixedUpdates, 75);  // 90 frames of 1/60 s hold 75 steps of 0.02 s
}

}  // namespace
}  // namespace platform
