// Deep copies of templates: field values, Ref remapping, and when the copy wakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/testing/SceneTest.h"

namespace platform {
namespace {

struct Options {
  float force = 1.0f;
  Ref<GameObject> marker;
  void Visit(Visitor& v) {
    v.Field("force", force);
    v.Field("marker", marker);
  }
};

// A struct holding a list of structs that hold Refs.
struct Plan {
  std::vector<Options> legs;
  void Visit(Visitor& v) { v.Field("legs", legs); }
};

// Holds one field of each kind a copy has to handle: plain values, Refs to objects and components,
// lists, and structs nested in structs. The tests compare a copy with the template field by field.
class Rocket : public Component {
 public:
  int RocketsLeft = 14;
  float speed = 80.0f;
  bool armed = false;
  std::string label = "rocket";
  Vector3 offset{0.0f};
  Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
  Ref<GameObject> ExtraR;          // points inside the template in the tests
  Ref<GameObject> Target;          // points outside it
  Ref<Rocket> Partner;             // a component inside
  std::vector<Ref<GameObject>> ExplosionFx;
  Options options;
  std::vector<Options> stages;     // a list of structs with Refs inside
  Plan plan;
  std::vector<int> counts;         // an "Other" field: copied as a value
  int notVisited = 0;              // runtime state: a copy starts from its default

  bool awakeSawFields = false;
  // The template sets RocketsLeft to 3 while the default is 14, so this is true only if the values
  // and Refs were copied before Awake ran.
  void Awake() override { awakeSawFields = RocketsLeft == 3 && static_cast<bool>(ExtraR); }

  // This list decides what a copy receives. A member left out, such as notVisited, keeps its
  // initializer in the copy, so a new field that should be copied must be added here.
  void Visit(Visitor& v) override {
    v.Field("RocketsLeft", RocketsLeft);
    v.Field("speed", speed);
    v.Field("armed", armed);
    v.Field("label", label);
    v.Field("offset", offset);
    v.Field("turn", turn);
    v.Field("ExtraR", ExtraR);
    v.Field("Target", Target);
    v.Field("Partner", Partner);
    v.Field("ExplosionFx", ExplosionFx);
    v.Field("options", options);
    v.Field("stages", stages);
    v.Field("plan", plan);
    v.Field("counts", counts);
  }
};

class InstantiateTest : public testing::SceneTest {
 protected:
  // A template: root with a Rocket, two children (one inactive) with Rockets of their own.
  void SetUp() override {
    SceneTest::SetUp();
    // An ordinary object that is not under root, so Refs to it must come through a copy unchanged.
    outside = Make("outside");
    root = GameObject::CreateTemplate("RocketTemplate");
    root->SetTag("Rocket");
    root->SetLayer(3);
    // The order of creation matters: the tests reach the copies by index, ExtraR as child 0 and Fx
    // as child 1. Both become templates by being created under one.
    extra = GameObject::Create("ExtraR", root->transform());
    extra->transform()->SetLocalPosition({1.0f, 0.0f, 0.0f});
    fx = GameObject::Create("Fx", root->transform());
    fx->SetActive(false);
    rocket = root->AddComponent<Rocket>();
    // The values set from here on differ from the member defaults, so a field that was not copied
    // shows up as a mismatch.
    rocket->RocketsLeft = 3;
    rocket->speed = 120.0f;
    rocket->armed = true;
    rocket->label = "copy me";
    rocket->offset = {1.0f, 2.0f, 3.0f};
    rocket->turn = Euler({0.0f, 45.0f, 0.0f});
    rocket->ExtraR = extra;
    rocket->Target = outside;
    // One Ref inside the template, one outside and one empty: the three cases remapping has to
    // tell apart. The stages below repeat them within structs.
    rocket->ExplosionFx = {fx, outside, nullptr};
    rocket->options.force = 9.0f;
    rocket->options.marker = extra;
    rocket->stages = {{2.0f, extra}, {3.0f, outside}, {4.0f, nullptr}, {5.0f, fx}};
    rocket->plan.legs = {{6.0f, fx}};
    rocket->counts = {1, 2, 3};
    rocket->notVisited = 5;
    partner = extra->AddComponent<Rocket>();
    // The two Rockets refer to each other, so whichever is copied first points to one whose copy
    // comes later. Remapping in a single pass over the fields would miss one of them.
    rocket->Partner = partner;
    partner->Partner = rocket;
  }
  GameObject* outside = nullptr;
  GameObject* root = nullptr;
  GameObject* extra = nullptr;
  GameObject* fx = nullptr;
  Rocket* rocket = nullptr;
  Rocket* partner = nullptr;
};

TEST_F(InstantiateTest, TemplatesGetNoCallbacksAndAreNotFound) {
  EXPECT_FALSE(rocket->awakeSawFields);  // never woken at all
  EXPECT_TRUE(root->isTemplate());
  EXPECT_TRUE(extra->isTemplate());
  EXPECT_FALSE(rocket->isActiveAndEnabled());
  // A template stays hidden from lookups by name and by tag, so gameplay code that searches the
  // scene does not pick it up.
  EXPECT_EQ(GameObject::Find("RocketTemplate"), nullptr);
  EXPECT_EQ(GameObject::CountGameObjectsWithTag("Rocket"), 0);
}

TEST_F(InstantiateTest, CopiesValuesAndRemapsRefsInsideTheTemplate) {
  GameObject* copy = Instantiate(*root, {5.0f, 0.0f, 0.0f}, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isTemplate());
  EXPECT_EQ(copy->name(), "RocketTemplate");
  EXPECT_EQ(copy->tag(), "Rocket");
  EXPECT_EQ(copy->layer(), 3);
  ASSERT_EQ(copy->transform()->childCount(), 2);
  GameObject* copyExtra = copy->transform()->GetChild(0)->gameObject();
  GameObject* copyFx = copy->transform()->GetChild(1)->gameObject();
  EXPECT_FALSE(copyFx->activeSelf());
  // The root copy is placed at x = 5 and the child keeps its local x of 1, so its world x is 6.
  EXPECT_FLOAT_EQ(copyExtra->transform()->position().x, 6.0f);

  auto* c = copy->GetComponent<Rocket>();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, rocket);
  EXPECT_EQ(c->RocketsLeft, 3);
  EXPECT_FLOAT_EQ(c->speed, 120.0f);
  EXPECT_TRUE(c->armed);
  EXPECT_EQ(c->label, "copy me");
  EXPECT_EQ(c->offset, (Vector3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(c->turn, rocket->turn);
  EXPECT_EQ(c->counts, (std::vector<int>{1, 2, 3}));
  // The template holds 5 here; 0 is the initializer, since Visit does not list this member.
  EXPECT_EQ(c->notVisited, 0);

  EXPECT_EQ(c->ExtraR.Get(), copyExtra);    // inside: remapped to the copy
  EXPECT_EQ(c->Target.Get(), outside);      // outside: kept
  // Both directions of the pair must lead to the new Rockets, with neither pointing back into the
  // template.
  EXPECT_EQ(c->Partner.Get(), copyExtra->GetComponent<Rocket>());
  EXPECT_EQ(copyExtra->GetComponent<Rocket>()->Partner.Get(), c);
  ASSERT_EQ(c->ExplosionFx.size(), 3u);
  EXPECT_EQ(c->ExplosionFx[0].Get(), copyFx);
  EXPECT_EQ(c->ExplosionFx[1].Get(), outside);
  EXPECT_EQ(c->ExplosionFx[2].Get(), nullptr);
  EXPECT_FLOAT_EQ(c->options.force, 9.0f);
  EXPECT_EQ(c->options.marker.Get(), copyExtra);  // Refs inside nested structs remap too
  // ...and inside lists of structs, at any depth.
  ASSERT_EQ(c->stages.size(), 4u);
  EXPECT_FLOAT_EQ(c->stages[0].force, 2.0f);
  EXPECT_EQ(c->stages[0].marker.Get(), copyExtra);
  EXPECT_EQ(c->stages[1].marker.Get(), outside);
  EXPECT_EQ(c->stages[2].marker.Get(), nullptr);
  EXPECT_EQ(c->stages[3].marker.Get(), copyFx);
  ASSERT_EQ(c->plan.legs.size(), 1u);
  EXPECT_FLOAT_EQ(c->plan.legs[0].force, 6.0f);
  EXPECT_EQ(c->plan.legs[0].marker.Get(), copyFx);

  // Remapping must write to the copy alone; a change to the template would spoil later copies.
  EXPECT_EQ(rocket->ExtraR.Get(), extra);  // the template is untouched
  EXPECT_EQ(rocket->stages[0].marker.Get(), extra);
}

TEST_F(InstantiateTest, CopyWakesOnlyAfterItIsComplete) {
  GameObject* copy = Instantiate(*root);
  auto* c = copy->GetComponent<Rocket>();
  EXPECT_TRUE(c->awakeSawFields);
  EXPECT_TRUE(c->isActiveAndEnabled());
  // Only the copy is counted, as the template with the same tag stays hidden.
  EXPECT_EQ(GameObject::CountGameObjectsWithTag("Rocket"), 1);
}

TEST_F(InstantiateTest, ComponentFormReturnsTheMatchingComponentAndParentIsHonoured) {
  Transform* holder = Make("holder")->transform();
  holder->SetLocalPosition({0.0f, 10.0f, 0.0f});
  // A pose passed together with a parent is a world pose: the holder is at y = 10, yet the copy
  // ends up at world y = 0.
  Rocket* copied = Instantiate(*partner, {0.0f, 0.0f, 0.0f}, Quaternion(1.0f, 0.0f, 0.0f, 0.0f), holder);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->gameObject()->name(), "ExtraR");
  EXPECT_EQ(copied->transform()->parent(), holder);
  EXPECT_FLOAT_EQ(copied->transform()->position().y, 0.0f);
  // Copying only the child: its Ref to the template root points outside the copy and is kept.
  EXPECT_EQ(copied->Partner.Get(), rocket);

  // Without a pose the original's local position (1, 0, 0) is kept under the holder at (0, 10, 0),
  // which gives world x = 1 and y = 10.
  GameObject* underHolder = Instantiate(*extra, holder);
  EXPECT_FLOAT_EQ(underHolder->transform()->position().y, 10.0f);  // local pose kept
  EXPECT_FLOAT_EQ(underHolder->transform()->position().x, 1.0f);
}

TEST_F(InstantiateTest, LiveObjectsCanBeTemplatesAndMissingOriginalsAreReported) {
  GameObject* first = Instantiate(*root);
  GameObject* second = Instantiate(*first);
  // Copying a copy remaps again: the Ref leads to the second object's own child, not to the first
  // object's or the template's.
  EXPECT_EQ(second->GetComponent<Rocket>()->ExtraR.Get(),
            second->transform()->GetChild(0)->gameObject());
  LogCapture capture;
  // The report is expected, so echoing is off while it is made; the capture still receives it.
  // Echoing is turned on again before the check.
  Log::SetEcho(false);
  Ref<GameObject> empty;
  EXPECT_EQ(Instantiate(empty), nullptr);
  Log::SetEcho(true);
  EXPECT_EQ(capture.Entries().size(), 1u);
}

TEST_F(InstantiateTest, TemplatesGoWithTheirSceneUnlessKept) {
  SceneManager::RegisterScene(1, "game", [] {});
  GameObject* kept = GameObject::CreateTemplate("kept");
  DontDestroyOnLoad(kept);
  // Refs are used because the load may destroy their targets: a Ref then tests false, where a raw
  // pointer would dangle.
  Ref<GameObject> rootRef = root;
  Ref<GameObject> keptRef = kept;
  SceneManager::LoadScene(1);
  Step();
  EXPECT_FALSE(rootRef);
  EXPECT_TRUE(keptRef);
  // Surviving the load must not turn the template into a live object.
  EXPECT_TRUE(kept->isTemplate());
}

}  // namespace
}  // namespace platform
