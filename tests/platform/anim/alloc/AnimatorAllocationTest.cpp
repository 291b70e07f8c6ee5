// The animation step allocates nothing once its animators have bound: transitions starting and
// ending, blended poses of every track kind, and events fired by name.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/testing/SceneTest.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "tests/platform/anim/AnimatorTestSupport.h"

namespace {
// Starting the test and building the scene allocate too, so only the difference between two
// readings means anything. The counter is atomic because operator new may be called from several
// threads.
std::atomic<long> gAllocations{0};
}  // namespace

// The standard array and nothrow forms forward here, so they are counted as well; direct malloc
// calls are not. A request for zero bytes asks for one, since malloc(0) may return null and would
// then look like exhausted memory.
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Memory now comes from malloc, so both the plain and the sized delete have to pass it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace platform {
namespace {

class AnimatorAllocationTest : public testing::SceneTest {};

TEST_F(AnimatorAllocationTest, SettledAnimationStepAllocatesNothing) {
  auto pose = std::make_shared<AnimationClip>();
  pose->name = "Pose";
  pose->length = 0.3f;
  pose->AddTrack("Body", AnimatedProperty::LocalPosition).Key(0.0f, Vector3(0.0f)).Key(0.3f, Vector3(1.0f));
  pose->AddTrack("Body", AnimatedProperty::LocalRotation).KeyEuler(0.0f, Vector3(0.0f)).KeyEuler(0.3f, Vector3(0, 90, 0));
  pose->AddTrack("Body", AnimatedProperty::LocalScale).Key(0.0f, Vector3(1.0f)).Key(0.3f, Vector3(2.0f));
  pose->AddTrack("Body", AnimatedProperty::Active).Key(0.0f, true);
  pose->AddTrack("Body", AnimatedProperty::ImageColor).Key(0.0f, Vector4(1.0f)).Key(0.3f, Vector4(0.0f));
  pose->AddTrack("", AnimatedProperty::MaterialColor).Key(0.0f, Vector4(1.0f)).Key(0.3f, Vector4(0.5f));
  pose->AddEvent(0.1f, "A");
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("Aiming");
  controller->AddState("Idle", anim_test::SlideClip("Idle", 0.5f, 0.0f, 2.0f));
  controller->AddState("Pose", pose);
  controller->AddTransition("Idle", "Pose", {{"Aiming", true}}, 0.1f);
  controller->AddTransition("Pose", "Idle", {{"Aiming", false}}, 0.1f);
  std::vector<Animator*> animators;
  for (int i = 0; i < 20; ++i) {
    GameObject* rig = Make("Rig");
    Make("Body", rig)->AddComponent<Image>();
    rig->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial("M", Vector4(1.0f)));
    // Record appends a Call for each event. Capacity is taken up front so that a growing list is
    // not counted against the animation step.
    rig->AddComponent<anim_test::EventLog>()->calls.reserve(4096);
    auto* animator = rig->AddComponent<Animator>();
    animator->controller = controller;
    animators.push_back(animator);
  }
  for (int frame = 0; frame < 60; ++frame) {  // every path runs once: binding, both transitions
    // Twenty frames true, twenty false, twenty true: at 1/60 s a phase lasts about 0.33 s, long
    // enough for a 0.1 s transition to finish before the next one starts.
    for (Animator* animator : animators) animator->SetBool("Aiming", (frame / 20) % 2 == 0);
    Step();
  }
  const long before = gAllocations.load();
  for (int frame = 0; frame < 120; ++frame) {
    for (Animator* animator : animators) animator->SetBool("Aiming", (frame / 20) % 2 == 0);
    Step();
  }
  EXPECT_EQ(gAllocations.load() - before, 0);
  // Shows that the events did fire; otherwise animators that play nothing would also pass with
  // zero allocations.
  EXPECT_GT(animators[0]->GetComponent<anim_test::EventLog>()->Count("A"), 2);
}

}  // namespace
}  // namespace platform
