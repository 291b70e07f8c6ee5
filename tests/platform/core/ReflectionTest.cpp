// Visit as the inspector and calls by name see it; component lookups on the hierarchy.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/testing/SceneTest.h"

namespace platform {
namespace {

// Visit decides what tools can see, and its order is the order they list. The member started is
// not passed to the visitor, so it stays out of the field list and serves the tests as a plain
// call counter.
class Manager : public Component {
 public:
  int RocketsLeft = 14;
  float power = 400.0f;
  Vector3 aim{0.0f};
  std::vector<Ref<GameObject>> RemoveOnGameStart;
  int started = 0;
  void Visit(Visitor& v) override {
    v.Field("RocketsLeft", RocketsLeft);
    v.Field("power", power);
    v.Field("aim", aim);
    v.Field("RemoveOnGameStart", RemoveOnGameStart);
    v.Operation("StartGame", [this] { ++started; });
  }
};

// Offers an operation with the same name as Manager's, so one message by name has two receivers on
// the same object.
class Other : public Component {
 public:
  int hits = 0;
  void Visit(Visitor& v) override { v.Operation("StartGame", [this] { ++hits; }); }
};

// What a developer inspector does: list names and kinds, edit values through the views.
class Lister final : public Visitor {
 public:
  std::vector<std::string> names;
  std::vector<FieldKind> kinds;
  std::vector<std::string> operations;

 protected:
  // Writes through the view land in the visited component itself, so after a visit RocketsLeft is
  // 3 instead of 14. A reference list is reached through its untyped data pointer and the list's
  // own resize function, since the visitor does not know the element type.
  void OnField(std::string_view name, const FieldView& field) override {
    names.emplace_back(name);
    kinds.push_back(field.kind);
    if (field.kind == FieldKind::Int) field.As<int>() = 3;
    if (field.kind == FieldKind::RefList) {
      field.list->resize(field.data, 1);
      // Find must return a real object here, which is why the test makes "target" before the
      // visit.
      EXPECT_TRUE(field.accepts(GameObject::Find("target")));
    }
  }
  // Keeps the name and leaves the function uncalled, so listing a component does not start
  // anything.
  void OnOperation(std::string_view name, FunctionRef<void()>) override {
    operations.emplace_back(name);
  }
};

class ReflectionTest : public testing::SceneTest {};

TEST_F(ReflectionTest, VisitListsFieldsInOrderWithEditableViews) {
  Make("target");
  auto* manager = Make("manager")->AddComponent<Manager>();
  Lister lister;
  manager->Visit(lister);
  EXPECT_EQ(lister.names,
            (std::vector<std::string>{"RocketsLeft", "power", "aim", "RemoveOnGameStart"}));
  EXPECT_EQ(lister.kinds, (std::vector<FieldKind>{FieldKind::Int, FieldKind::Float, FieldKind::Vec3,
                                                  FieldKind::RefList}));
  EXPECT_EQ(lister.operations, (std::vector<std::string>{"StartGame"}));
  EXPECT_EQ(manager->RocketsLeft, 3);
  EXPECT_EQ(manager->RemoveOnGameStart.size(), 1u);
  // The type name is fully qualified, including the anonymous namespace, so moving the class to
  // another namespace changes this text.
  EXPECT_EQ(manager->TypeName(), "platform::(anonymous namespace)::Manager");
}

TEST_F(ReflectionTest, OperationsAreCalledByName) {
  GameObject* object = Make("manager");
  auto* manager = object->AddComponent<Manager>();
  auto* other = object->AddComponent<Other>();
  EXPECT_TRUE(manager->CallOperation("StartGame"));
  EXPECT_FALSE(manager->CallOperation("StopGame"));
  EXPECT_TRUE(manager->HasOperation("StartGame"));
  // The result is the number of components that took the message: one Manager and one Other make
  // 2. A name nobody offers gives 0 and no failure.
  EXPECT_EQ(object->SendMessage("StartGame"), 2);
  EXPECT_EQ(object->SendMessage("Nothing"), 0);
  // One call came from CallOperation and one from SendMessage. HasOperation asked about the same
  // name without running it, or this would be 3.
  EXPECT_EQ(manager->started, 2);
  EXPECT_EQ(other->hits, 1);
}

TEST_F(ReflectionTest, ComponentLookupsWalkTheHierarchy) {
  GameObject* root = Make("root");
  GameObject* middle = Make("middle", root);
  GameObject* leaf = Make("leaf", middle);
  auto* atRoot = root->AddComponent<Manager>();
  auto* atLeaf = leaf->AddComponent<Other>();
  auto* secondAtLeaf = leaf->AddComponent<Other>();
  EXPECT_EQ(leaf->GetComponentInParent<Manager>(), atRoot);
  EXPECT_EQ(root->GetComponentInChildren<Other>(), atLeaf);
  EXPECT_EQ(leaf->GetComponents<Other>(), (std::vector<Other*>{atLeaf, secondAtLeaf}));
  EXPECT_EQ(root->GetComponent<Other>(), nullptr);
  EXPECT_EQ(atLeaf->GetComponent<Component>(), atLeaf);  // by base type too
  // Switching off the middle object makes the leaf inactive in the hierarchy although its own flag
  // is untouched. Lookups from the root then skip it unless the argument asks for inactive objects
  // too.
  middle->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Other>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Other>(true), atLeaf);
  EXPECT_EQ(root->GetComponentsInChildren<Other>(true).size(), 2u);

  Ref<Component> base = atLeaf;
  // The cast goes by the real type of the object, not by the type of the reference: the same base
  // reference yields the Other and gives null for Manager.
  EXPECT_EQ(RefCast<Other>(base).Get(), atLeaf);
  EXPECT_EQ(RefCast<Manager>(base).Get(), nullptr);
}

class Clock : public testing::SceneTest {};

TEST_F(Clock, FixedStepsFollowScaledTimeAndALongHitchIsCapped) {
  class Counter : public Component {
   public:
    int steps = 0;
    float seenDelta = 0.0f;
    void FixedUpdate() override {
      ++steps;
      // During a fixed step deltaTime holds the fixed step length. Once the frame is over it must
      // hold the frame's own length again, which the test checks after its 60 frames.
      seenDelta = Time::deltaTime;
      EXPECT_TRUE(Time::inFixedTimeStep);
    }
  };
  auto* counter = Make("c")->AddComponent<Counter>();
  Step();  // starts it
  // Drops whatever the starting frame counted, so the next figure covers just the 60 frames that
  // follow.
  counter->steps = 0;
  Step(60);  // one second
  // 60 frames of 1/60 s make 1 s, and 1 s holds 50 steps of 0.02 s. At half time scale the same
  // frames make 0.5 s of game time, hence 25 steps below.
  EXPECT_EQ(counter->steps, 50);
  EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);
  EXPECT_FALSE(Time::inFixedTimeStep);
  EXPECT_NEAR(Time::deltaTime, 1.0f / 60.0f, 1e-6f);

  counter->steps = 0;
  Time::timeScale = 0.5f;
  Step(60);
  EXPECT_EQ(counter->steps, 25);

  counter->steps = 0;
  // The large scale makes the shortened frame still ask for more steps than one frame may run, so
  // the second limit is reached as well as the first.
  Time::timeScale = 10.0f;
  Engine::Frame(5.0f);  // a hitch: cut to maximumDeltaTime, then to the step cap
  EXPECT_EQ(counter->steps, Engine::kMaxFixedStepsPerFrame);
  // The unscaled delta shows the first cut: it reports the shortened length, not the 5 s passed
  // in.
  EXPECT_NEAR(Time::unscaledDeltaTime, Time::maximumDeltaTime, 1e-6f);
}

TEST_F(Clock, FixedTimeKeepsStepWithTheStepCountOverAnHourOfPlay) {
  // Frames of 0.16 s: eight fixed steps each, the most one frame runs.
  const int frames = 3600 * 50 / Engine::kMaxFixedStepsPerFrame;
  // With 8 steps a frame, 3600 * 50 / 8 gives 22500 frames, and 22500 * 0.16 s is one hour, or
  // 180000 fixed steps.
  for (int i = 0; i < frames; ++i) Engine::Frame(0.16f);
  // The float nearest to 0.02 is about 4.5e-10 too small. Over 180000 steps that adds up to about
  // 0.00008 s, far more than the 1e-6 allowed below, so the expected total is built from the float
  // actually used.
  const double expected = 3600.0 * (static_cast<double>(Time::fixedDeltaTime) / 0.02);
  // A float's own spacing at 3600 s is 0.00024 s; the total must not drift beyond it.
  EXPECT_NEAR(Time::fixedTime, expected, 0.0005);
  EXPECT_NEAR(Time::fixedTimeAsDouble, expected, 1e-6);
  EXPECT_NEAR(Time::timeAsDouble, 3600.0, 1e-3);
}

// Bad input stops the clock but not the frame: all three calls still raise frameCount.
TEST_F(Clock, BadFrameDeltasAndTimeScalesCountAsZero) {
  const float before = Time::time;
  const auto frames = Time::frameCount;
  Engine::Frame(-1.0f);
  // NaN compares false with everything, so a simple "less than zero" test lets it through, and
  // once added to a running total it would stay there.
  Engine::Frame(std::numeric_limits<float>::quiet_NaN());
  Time::timeScale = -3.0f;
  Engine::Frame(0.1f);
  EXPECT_FLOAT_EQ(Time::time, before);
  EXPECT_EQ(Time::frameCount, frames + 3);
  // Just the third frame counts here. Its negative scale freezes scaled time, while its 0.1 s is a
  // valid delta and still reaches the unscaled clock.
  EXPECT_NEAR(Time::unscaledTime, 0.1f, 1e-6f);
}

}  // namespace
}  // namespace platform
