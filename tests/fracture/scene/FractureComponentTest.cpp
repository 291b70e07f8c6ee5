// The fracture component: its trigger paths, the tag filter, refracture generations, the
// callbacks and their order, asynchronous mode, the parent-scale warning and the mesh dump.

#include <gtest/gtest.h>

#include "fracture/scene/Fracture.h"
#include "fracture/scene/SceneSetup.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collision.h"
#include "platform/physics/SphereCollider.h"
#include "tests/fracture/scene/FractureSceneFixture.h"

namespace fracture {
namespace {

using platform::GameObject;
using platform::Vector3;

// Drives the fracture component of one cube and checks what it reports and what it leaves in the
// scene. Breakable builds the cube and hooks two callbacks that write into notices_ and
// completions_. A test then starts a fracture, by calling the component's entry points directly or
// by stepping the engine, and reads those records together with the root object that holds the
// pieces. Tests that run several cases on the cube call Restart and then Breakable for each,
// because the records, the scene and source_ are shared by the whole fixture.
class FractureComponentTest : public testing::FractureSceneTest {
 protected:
  // One record per onFracture call, copied out during the callback because the object's state
  // changes right afterwards.
  struct Notice {
    // Null when no collider caused the fracture, as with a key press or CauseFracture.
    platform::Collider* instigator;
    GameObject* object;
    // World-space contact point for a collision; for the other trigger paths, the position of the
    // fractured object.
    Vector3 point;
    bool sourceActive;  ///< when onFracture ran
  };

  // Puts the cube at (0, 3, 0), so with its 2 m sides it spans y = 2 to 4; the contact points and
  // heights in the tests rely on this. Each call overwrites source_, so the helpers look at the
  // latest cube only.
  Fracture* Breakable(int count = 4) {
    source_ = Source(Cube());
    source_->transform()->SetPosition(Vector3(0, 3, 0));
    auto* fracture = source_->AddComponent<Fracture>();
    fracture->fractureOptions.fragmentCount = count;
    fracture->fractureOptions.insideMaterial = inside_;
    // The lambda holds a pointer to the fixture, so a copy of the callback on another object still
    // writes to the same notices_.
    fracture->callbackOptions.onFracture.push_back(
        [this](platform::Collider* instigator, GameObject* object, const Vector3& point) {
          notices_.push_back({instigator, object, point, object->activeSelf()});
        });
    fracture->callbackOptions.onCompleted.push_back([this] { ++completions_; });
    return fracture;
  }
  /// A fresh engine for the next case of a table.
  void Restart() {
    platform::Engine::Reset();
    // Seeding again gives each case the same random sequence, whatever the cases before it drew.
    platform::Random::InitState(1234);
    // source_ is not cleared here, so Breakable has to run before source_ or Fractured() is used
    // again.
    notices_.clear();
    completions_ = 0;
  }
  // Looked up by name on each call, so it is null until a fracture has created the root.
  GameObject* Root() const { return platform::GameObject::Find("StatueFragments"); }
  // The source is switched off, not destroyed, so it can still be queried here. The null test must
  // come before Children(Root()).
  bool Fractured() const { return !source_->activeSelf() && Root() != nullptr && !Children(Root()).empty(); }

  /// A contact as the physics service reports it.
  platform::Collision Hit(platform::Collider* other, float impulse) {
    platform::Collision collision;
    collision.collider = other;
    collision.gameObject = other->gameObject();
    // The component compares force, not impulse: the impulse is divided by a 0.02 s step, so an
    // impulse of 1 counts as a force of 50.
    collision.impulse = Vector3(0, impulse, 0);
    platform::ContactPoint contact;
    contact.point = Vector3(0.5f, 2.0f, 0.0f);
    contact.otherCollider = other;
    collision.contacts.push_back(contact);
    return collision;
  }
  platform::Collider* Rock(std::string_view tag = "Untagged") {
    GameObject* rock = Make("Rock");
    rock->SetTag(tag);
    return rock->AddComponent<platform::SphereCollider>();
  }

  // Non-owning; null until Breakable has run.
  GameObject* source_ = nullptr;
  std::vector<Notice> notices_;
  // Counts onCompleted calls, including those made through callbacks copied to fragments.
  int completions_ = 0;
};

TEST_F(FractureComponentTest, EveryTriggerPathNotifiesThenFractures) {
  enum class Path { Collision, Trigger, Key, Cause, Force };
  for (Path path : {Path::Collision, Path::Trigger, Path::Key, Path::Cause, Path::Force}) {
    Restart();
    Fracture* fracture = Breakable();
    platform::Collider* rock = Rock();
    platform::Collider* expectedInstigator = nullptr;
    // The expected point for every path but the collision, which alone carries a contact point and
    // overrides this below.
    Vector3 expectedPoint = source_->transform()->position();
    switch (path) {
      case Path::Collision:
        // An impulse of 0.01 is a force of 0.5, enough to fracture with the default threshold.
        fracture->OnCollisionEnter(Hit(rock, 0.01f));
        expectedInstigator = rock;
        expectedPoint = Vector3(0.5f, 2.0f, 0.0f);
        break;
      case Path::Trigger:
        fracture->triggerOptions.triggerType = TriggerType::Trigger;
        fracture->OnTriggerEnter(*rock);
        expectedInstigator = rock;
        break;
      case Path::Key: {
        fracture->triggerOptions.triggerType = TriggerType::Keyboard;
        fracture->triggerOptions.triggerKey = scene_setup::TriggerKeyCode(platform::Key::F);
        platform::InputFrame frame;
        frame.keysPressed.set(static_cast<size_t>(platform::Key::F));
        platform::Input::Set(frame);
        // The key is polled in Update, so the input frame has to be set first. No collider is
        // involved and the expected instigator stays null.
        fracture->Update();
        break;
      }
      case Path::Cause: fracture->CauseFracture(); break;
      case Path::Force:
        fracture->ForceFractureIfInRange(rock);
        expectedInstigator = rock;
        break;
    }
    // A scoped enum has no stream output, so the failure messages print its number.
    const int p = static_cast<int>(path);
    // ASSERT rather than EXPECT, because the lines below read notices_[0].
    ASSERT_EQ(notices_.size(), 1u) << p;
    EXPECT_EQ(notices_[0].instigator, expectedInstigator) << p;
    EXPECT_EQ(notices_[0].object, source_) << p;
    EXPECT_EQ(notices_[0].point, expectedPoint) << p;
    // The source was still active inside the callback and is inactive afterwards, which proves
    // that the notice comes before the fracture.
    EXPECT_TRUE(notices_[0].sourceActive) << p;
    EXPECT_TRUE(Fractured()) << p;
    EXPECT_EQ(Children(Root()).size(), 4u) << p;
    EXPECT_EQ(completions_, 1) << p;
  }
}

TEST_F(FractureComponentTest, TriggersThatDoNotCount) {
  struct Case {
    const char* what;
    TriggerType type;
    float minimumForce;
    // Not used when viaTrigger is set, since a trigger entry carries no impulse.
    float impulse;
    bool viaTrigger;
  };
  const Case cases[] = {
      {"zero impulse with threshold 0", TriggerType::Collision, 0.0f, 0.0f, false},
      {"force equal to the threshold", TriggerType::Collision, 50.0f, 1.0f, false},  // 1 / 0.02
      {"collision on a trigger-type fracture", TriggerType::Trigger, 0.0f, 1.0f, false},
      {"trigger entry on a collision-type fracture", TriggerType::Collision, 0.0f, 0.0f, true},
      {"key pressed but keyboard not chosen", TriggerType::Trigger, 0.0f, 0.0f, false},
  };
  for (const Case& c : cases) {
    Restart();
    Fracture* fracture = Breakable();
    fracture->triggerOptions.triggerType = c.type;
    fracture->triggerOptions.minimumCollisionForce = c.minimumForce;
    fracture->triggerOptions.triggerKey = scene_setup::TriggerKeyCode(platform::Key::F);
    platform::Collider* rock = Rock();
    if (c.viaTrigger) {
      fracture->OnTriggerEnter(*rock);
    } else {
      fracture->OnCollisionEnter(Hit(rock, c.impulse));
    }
    // The key is pressed in every case. None of them selects the keyboard trigger, so Update must
    // ignore it each time, and in the last case this press is the event under test.
    platform::InputFrame frame;
    frame.keysPressed.set(static_cast<size_t>(platform::Key::F));
    platform::Input::Set(frame);
    fracture->Update();
    EXPECT_TRUE(notices_.empty()) << c.what;
    EXPECT_TRUE(source_->activeSelf()) << c.what;
  }
}

TEST_F(FractureComponentTest, ContactPastTheThresholdFracturesAndThePointIsTheContacts) {
  Fracture* fracture = Breakable();
  // The threshold test is strict: 1.01 / 0.02 = 50.5 passes a minimum of 50, while an impulse of 1
  // gives exactly 50 and is refused in the table above.
  fracture->triggerOptions.minimumCollisionForce = 50.0f;
  fracture->OnCollisionEnter(Hit(Rock(), 1.01f));
  EXPECT_TRUE(Fractured());
}

TEST_F(FractureComponentTest, ImpactPatternCentresOnTheContactPoint) {
  Fracture* fracture = Breakable(16);
  fracture->fractureOptions.pattern = CutPattern::Impact;
  platform::Collision hit = Hit(Rock(), 1.0f);
  // In the cube's frame this is (0.9, 3.9 - 3, 0.9) = (0.9, 0.9, 0.9).
  hit.contacts[0].point = Vector3(0.9f, 3.9f, 0.9f);  // near the cube's top corner (+x +y +z)
  fracture->OnCollisionEnter(hit);
  ASSERT_TRUE(Fractured());
  // The smallest piece lies at that corner: in the cube's frame (centred at y = 3) near (1, 1, 1).
  float smallest = 1e9f;
  Vector3 where(0.0f);
  for (GameObject* fragment : Children(Root())) {
    const platform::Bounds box = MeshOf(fragment).GetBounds();
    // The diagonal of the bounding box stands for the size of a piece, which also ranks thin
    // slivers sensibly where a box volume would be near zero.
    if (glm::length(box.size()) < smallest) {
      smallest = glm::length(box.size());
      where = box.center;
    }
  }
  EXPECT_LT(glm::distance(where, Vector3(1.0f)), 0.8f) << where.x << " " << where.y << " " << where.z;
}

TEST_F(FractureComponentTest, EmptyTagListBlocksContactsButNotKeysOrCalls) {
  Fracture* fracture = Breakable();
  // With the filter on and no tags listed, no tag can match, so even a force of 10 / 0.02 = 500 is
  // refused.
  fracture->triggerOptions.filterCollisionsByTag = true;
  fracture->OnCollisionEnter(Hit(Rock("Projectile"), 10.0f));
  fracture->triggerOptions.triggerType = TriggerType::Trigger;
  fracture->OnTriggerEnter(*Rock("Projectile"));
  EXPECT_TRUE(notices_.empty());
  EXPECT_TRUE(source_->activeSelf());

  fracture->triggerOptions.triggerAllowedTags = {"Projectile"};
  fracture->OnTriggerEnter(*Rock("projectile"));  // exact, case-sensitive
  EXPECT_TRUE(source_->activeSelf());
  fracture->OnTriggerEnter(*Rock("Projectile"));
  EXPECT_TRUE(Fractured());

  Restart();
  Fracture* keyed = Breakable();
  keyed->triggerOptions.filterCollisionsByTag = true;
  // The tag list is empty here too, but a direct call has no collider to check and bypasses the
  // filter.
  keyed->CauseFracture();
  EXPECT_TRUE(Fractured());
}

TEST_F(FractureComponentTest, RealContactFromAFallingBallFractures) {
  Fracture* fracture = Breakable();
  fracture->triggerOptions.minimumCollisionForce = 1.0f;
  GameObject* ball = Make("Ball");
  ball->transform()->SetPosition(Vector3(0, 6, 0));
  // The ball's underside starts at 6 - 0.5 = 5.5 and the cube's top is at 4, so it falls 1.5 m. At
  // 9.81 m/s² that takes about 0.55 s, well within the 1.5 s simulated.
  ball->AddComponent<platform::SphereCollider>()->SetRadius(0.5f);
  ball->AddComponent<platform::Rigidbody>()->SetMass(5.0f);
  StepSeconds(1.5f);
  // Exactly one notice, although the simulation runs on after the impact.
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].instigator->gameObject(), ball);
  EXPECT_NEAR(notices_[0].point.y, 4.0f, 0.1f);  // the top of the 2 m cube at y = 3
  EXPECT_TRUE(Fractured());
}

TEST_F(FractureComponentTest, FragmentsAreTaggedKinematicAndShowBothMaterials) {
  Breakable()->CauseFracture();
  for (GameObject* fragment : Children(Root())) {
    EXPECT_EQ(fragment->tag(), "Fragment");
    EXPECT_TRUE(fragment->GetComponent<platform::Rigidbody>()->isKinematic());
    // The order matters: slot 0 is the outer surface and slot 1 the cut faces.
    const auto& materials = fragment->GetComponent<platform::MeshRenderer>()->sharedMaterials;
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0], surface_);
    EXPECT_EQ(materials[1], inside_);
    EXPECT_EQ(fragment->GetComponent<Fracture>(), nullptr);  // refracturing is off by default
  }
  EXPECT_EQ(Root()->transform()->position(), source_->transform()->position());
}

TEST_F(FractureComponentTest, RefractureGenerationsStopAtTheMaximumUnderOneRoot) {
  Fracture* fracture = Breakable(2);
  fracture->refractureOptions.enableRefracturing = true;
  // The source has count 0, its pieces 1 and their pieces 2. Pieces of a count 2 fragment would
  // exceed the maximum and so get no Fracture component.
  fracture->refractureOptions.maxRefractureCount = 2;
  fracture->CauseFracture();
  GameObject* root = Root();
  ASSERT_EQ(Children(root).size(), 2u);
  Fracture* first = Children(root)[0]->GetComponent<Fracture>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->currentRefractureCount, 1);
  // The root is handed down, so later generations join it instead of creating roots of their own.
  EXPECT_EQ(first->fragmentRoot.Get(), root);
  Step();  // the fragments start
  first->CauseFracture();
  ASSERT_EQ(Children(root).size(), 4u);
  // New pieces are appended and a fractured piece stays in the list: 0 and 1 come from the source,
  // 2 and 3 from the first refracture, 4 and 5 from the second.
  Fracture* second = Children(root)[2]->GetComponent<Fracture>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->currentRefractureCount, 2);
  Step();
  second->CauseFracture();
  ASSERT_EQ(Children(root).size(), 6u);
  EXPECT_EQ(Children(root)[4]->GetComponent<Fracture>(), nullptr);
  // Only the first fracture completes with callbacks by default; four notices in all.
  EXPECT_EQ(completions_, 1);
  EXPECT_EQ(notices_.size(), 3u);
}

TEST_F(FractureComponentTest, RefracturesNotifyCompletionOnlyWhenAsked) {
  Fracture* fracture = Breakable(2);
  fracture->refractureOptions.enableRefracturing = true;
  fracture->refractureOptions.invokeCallbacks = true;
  fracture->CauseFracture();
  Step();
  Children(Root())[0]->GetComponent<Fracture>()->CauseFracture();
  // One completion from the source and one from the refractured piece; with invokeCallbacks left
  // at its default the second would not be counted.
  EXPECT_EQ(completions_, 2);
}

TEST_F(FractureComponentTest, NotificationComesEvenWithoutAMesh) {
  Fracture* fracture = Breakable();
  source_->GetComponent<platform::MeshFilter>()->sharedMesh = nullptr;
  // onFracture runs before the mesh is looked at, so the notice arrives, but nothing after it
  // happens: no root, no hidden source, no completion.
  fracture->CauseFracture();
  EXPECT_EQ(notices_.size(), 1u);
  EXPECT_TRUE(source_->activeSelf());
  EXPECT_EQ(Root(), nullptr);
  EXPECT_EQ(completions_, 0);
}

TEST_F(FractureComponentTest, MissingBodyIsASetupErrorThatLeavesTheObject) {
  Fracture* fracture = Breakable();
  // Removed at once rather than at the end of the frame, so that CauseFracture already finds no
  // body.
  platform::DestroyImmediate(source_->GetComponent<platform::Rigidbody>());
  platform::LogCapture log;
  platform::Log::SetEcho(false);
  fracture->CauseFracture();
  // Echo is a global setting, so it is restored before the ASSERT below, which can leave the test
  // early.
  platform::Log::SetEcho(true);
  EXPECT_TRUE(source_->activeSelf());
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].text.find("has no rigid body"), std::string::npos);
}

TEST_F(FractureComponentTest, AsynchronousFractureCompletesAfterTheLastCut) {
  Fracture* fracture = Breakable(4);
  fracture->fractureOptions.asynchronous = true;
  Step();
  fracture->CauseFracture();
  // Four pieces take three cuts, one per step. After steps 1 and 2 the root exists but is empty
  // and the source is still shown; the third step makes all pieces appear together.
  for (int frame = 1; frame <= 2; ++frame) {
    Step();
    EXPECT_TRUE(source_->activeSelf()) << frame;
    EXPECT_TRUE(Children(Root()).empty()) << frame;
    EXPECT_EQ(completions_, 0);
  }
  Step();
  EXPECT_FALSE(source_->activeSelf());
  EXPECT_EQ(Children(Root()).size(), 4u);
  EXPECT_EQ(completions_, 1);
  Step();  // the template went with the end of the last frame
  EXPECT_EQ(platform::GameObject::Find("Fragment"), nullptr);
}

TEST_F(FractureComponentTest, UnevenParentScaleWarnsWhenSettingsAreEdited) {
  struct Case {
    Vector3 scale;
    int warnings;
  };
  // Only unequal axes count: (2, 2, 2) is scaled but uniform and stays silent. The log capture is
  // new in each round, so warnings do not add up across cases.
  for (const Case& c : {Case{{1, 2, 1}, 1}, Case{{2, 2, 2}, 0}, Case{{1, 1, 3}, 1}}) {
    GameObject* parent = Make("Plinth");
    parent->transform()->SetLocalScale(c.scale);
    GameObject* statue = Make("Statue", parent);
    auto* fracture = statue->AddComponent<Fracture>();
    platform::LogCapture log;
    platform::Log::SetEcho(false);
    fracture->OnValidate();
    platform::Log::SetEcho(true);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning, scene_setup::kUniformScaleWarning), c.warnings);
    // The warning concerns the parent's scale but is logged against the object that carries the
    // component.
    if (c.warnings > 0) {
      EXPECT_EQ(log.Entries()[0].context, "Statue");
    }
  }
}

TEST_F(FractureComponentTest, PrintMeshInfoLogsEveryVertex) {
  GameObject* object = Make("Tri");
  platform::Mesh mesh;
  mesh.SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0.5f, 0}, {0, 1, 0}});
  mesh.SetNormals(std::vector<Vector3>{{0, 0, -1}, {0, 0, -2}, {0, 0, -1}});
  mesh.SetUVs(std::vector<platform::Vector2>{{0, 0}, {1, 0.25f}, {0, 1}});
  mesh.SetTriangles(std::vector<int>{0, 1, 2}, 0);
  object->AddComponent<platform::MeshFilter>()->sharedMesh = std::make_shared<platform::Mesh>(mesh);
  auto* fracture = object->AddComponent<Fracture>();
  platform::LogCapture log;
  platform::Log::SetEcho(false);
  fracture->PrintMeshInfo();
  platform::Log::SetEcho(true);
  // One heading, then five lines per vertex: title, position, normal, UV and a blank line. Vertex
  // v starts at entry 1 + 5v, so vertex 1 fills entries 6 to 10.
  ASSERT_EQ(log.Entries().size(), 1u + 3u * 5u);
  EXPECT_EQ(log.Entries()[0].text, "Positions");
  EXPECT_EQ(log.Entries()[6].text, "Vertex 1");
  EXPECT_EQ(log.Entries()[7].text, "POS | X: 1 Y: 0.5 Z: 0");
  // The second normal is deliberately not of unit length, which shows that it is printed as stored
  // and that LEN is measured.
  EXPECT_EQ(log.Entries()[8].text, "NRM | X: 0 Y: 0 Z: -2 LEN: 2");
  EXPECT_EQ(log.Entries()[9].text, "UV  | U: 1 V: 0.25");
  EXPECT_EQ(log.Entries()[10].text, "");
}

TEST_F(FractureComponentTest, InstantiatedCopiesKeepTheOptionRecords) {
  Fracture* fracture = Breakable(7);
  fracture->triggerOptions.triggerAllowedTags = {"Enemy"};
  fracture->refractureOptions.maxRefractureCount = 3;
  fracture->fractureOptions.textureScale = platform::Vector2(2, 3);
  GameObject* copy = platform::Instantiate(*source_);
  const auto* copied = copy->GetComponent<Fracture>();
  EXPECT_EQ(copied->fractureOptions.fragmentCount, 7);
  EXPECT_EQ(copied->triggerOptions.triggerAllowedTags, std::vector<std::string>{"Enemy"});
  EXPECT_EQ(copied->refractureOptions.maxRefractureCount, 3);
  EXPECT_EQ(copied->fractureOptions.textureScale, platform::Vector2(2, 3));
  // Callbacks are copied along with the options.
  EXPECT_EQ(copied->callbackOptions.onCompleted.size(), 1u);

  // The inspector sees the records as nested fields with their own members.
  struct Lister : platform::Visitor {
    std::vector<std::string> names;
    // Records the name, then descends: visiting a struct field calls this method again for each of
    // its members, so nested names land in the same flat list.
    void OnField(std::string_view name, const platform::FieldView& field) override {
      names.emplace_back(name);
      if (field.kind == platform::FieldKind::Struct) field.visit(field.data, *this);
    }
  } lister;
  fracture->Visit(lister);
  // Both names belong to members of option records, so they are found only if the descent into
  // struct fields works.
  EXPECT_NE(std::find(lister.names.begin(), lister.names.end(), "minimumCollisionForce"), lister.names.end());
  EXPECT_NE(std::find(lister.names.begin(), lister.names.end(), "maxRefractureCount"), lister.names.end());
}

}  // namespace
}  // namespace fracture
