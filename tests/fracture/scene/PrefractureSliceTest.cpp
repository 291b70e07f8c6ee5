// The edit-time fracture with its frozen fragments, their release, and the slice component.

#include <gtest/gtest.h>

#include <filesystem>

#include "fracture/scene/Prefracture.h"
#include "fracture/scene/InitialMotion.h"
#include "fracture/scene/Slice.h"
#include "fracture/scene/UnfreezeFragment.h"
#include "platform/core/Application.h"
#include "platform/core/testing/TempFolder.h"
#include "platform/physics/Collision.h"
#include "platform/physics/SphereCollider.h"
#include "tests/fracture/scene/FractureSceneFixture.h"

namespace fracture {
namespace {

using platform::GameObject;
using platform::Vector3;

// Covers the fracture computed at edit time and the slicing done during play. In the first part a
// source gets a Prefracture component, the fracture runs inside an EditModeScope, and the frozen
// pieces are then found by the name of their root and released by calling their collision and
// trigger handlers directly. In the second part ComputeSlice cuts a board, and its halves are read
// from the root named after it. Completion callbacks are counted throughout, since each operation
// has to notify exactly as often as stated.
class PrefractureTest : public testing::FractureSceneTest {
 protected:
  // Only prepares the source; no fragments exist yet. The caller can still change options and then
  // runs ComputeFracture inside an EditModeScope.
  Prefracture* Baked(int count = 4) {
    source_ = Source(Cube(), 80.0f, "Column");
    source_->SetTag("Building");
    auto* prefracture = source_->AddComponent<Prefracture>();
    prefracture->fractureOptions.fragmentCount = count;
    prefracture->callbackOptions.onCompleted.push_back([this] { ++completions_; });
    return prefracture;
  }
  // The root is found by the source's name followed by "Fragments", so this may be called only
  // once the fracture has made it. A child without the component gives a null entry, which the
  // tests can check for.
  std::vector<UnfreezeFragment*> Pieces() const {
    std::vector<UnfreezeFragment*> out;
    for (GameObject* child : Children(platform::GameObject::Find("ColumnFragments")))
      out.push_back(child->GetComponent<UnfreezeFragment>());
    return out;
  }
  GameObject* source_ = nullptr;
  int completions_ = 0;
};

TEST_F(PrefractureTest, DoesNothingDuringPlay) {
  Prefracture* prefracture = Baked();
  // States the precondition of the test: without an EditModeScope the application counts as
  // playing.
  ASSERT_TRUE(platform::Application::isPlaying());
  prefracture->ComputeFracture();
  EXPECT_TRUE(source_->activeSelf());
  EXPECT_EQ(platform::GameObject::Find("ColumnFragments"), nullptr);
  EXPECT_EQ(completions_, 0);
}

TEST_F(PrefractureTest, EditModeMakesFrozenFragmentsThatKeepTheTag) {
  Prefracture* prefracture = Baked(4);
  prefracture->prefractureOptions.unfreezeAll = false;
  {
    // The scope ends with the block, so the pieces are examined in play mode again.
    platform::EditModeScope editing;
    prefracture->ComputeFracture();
  }
  EXPECT_FALSE(source_->activeSelf());
  EXPECT_EQ(completions_, 1);
  const auto pieces = Pieces();
  ASSERT_EQ(pieces.size(), 4u);
  for (UnfreezeFragment* piece : pieces) {
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->gameObject()->tag(), "Building");
    EXPECT_TRUE(piece->isFrozen);
    EXPECT_FALSE(piece->unfreezeAll);
    // Pieces are held by constraints and not by the kinematic flag, although the source's body is
    // kinematic. Releasing them therefore comes down to clearing the constraints.
    EXPECT_EQ(piece->GetComponent<platform::Rigidbody>()->constraints(), platform::kFreezeAll);
    EXPECT_FALSE(piece->GetComponent<platform::Rigidbody>()->isKinematic());
  }
  // The template was destroyed at once.
  EXPECT_EQ(platform::GameObject::Find("Fragment"), nullptr);
}

TEST_F(PrefractureTest, UnfreezeAllReleasesEverySiblingAndNotifiesOnce) {
  Prefracture* prefracture = Baked(4);
  prefracture->triggerOptions.minimumCollisionForce = 10.0f;
  {
    platform::EditModeScope editing;
    prefracture->ComputeFracture();
  }
  // The fracture itself has already notified once. Starting again from 0 leaves only the notices
  // of the release to be counted.
  completions_ = 0;
  const auto pieces = Pieces();
  GameObject* rock = Make("Rock");
  auto* rockCollider = rock->AddComponent<platform::SphereCollider>();
  platform::Collision weak;
  weak.collider = rockCollider;
  // The force is the impulse divided by the physics step: 0.1 / 0.02 s = 5 and, for the hard hit,
  // 1.0 / 0.02 s = 50, one on each side of the threshold of 10.
  weak.impulse = Vector3(0, 0.1f, 0);  // 5 N: below the threshold
  weak.contacts.push_back({});
  weak.contacts[0].otherCollider = rockCollider;
  pieces[2]->OnCollisionEnter(weak);
  EXPECT_TRUE(pieces[0]->isFrozen);
  platform::Collision hard = weak;
  hard.impulse = Vector3(0, 1.0f, 0);  // 50 N
  // Only one piece is hit, yet all four must come loose. The test leaves unfreezeAll untouched and
  // so relies on its being on by default.
  pieces[2]->OnCollisionEnter(hard);
  for (UnfreezeFragment* piece : pieces) {
    EXPECT_FALSE(piece->isFrozen);
    EXPECT_EQ(piece->GetComponent<platform::Rigidbody>()->constraints(), 0);
  }
  EXPECT_EQ(completions_, 1);
  pieces[1]->OnTriggerEnter(*rockCollider);  // released ones stay released, without notices
  EXPECT_EQ(completions_, 1);
}

TEST_F(PrefractureTest, SingleUnfreezeAndTagFilterOnTriggerEntry) {
  Prefracture* prefracture = Baked(3);
  prefracture->prefractureOptions.unfreezeAll = false;
  prefracture->triggerOptions.filterCollisionsByTag = true;
  prefracture->triggerOptions.triggerAllowedTags = {"Projectile"};
  {
    platform::EditModeScope editing;
    prefracture->ComputeFracture();
  }
  const auto pieces = Pieces();
  GameObject* bird = Make("Bird");
  // The bird has no allowed tag, so its entry must leave the piece frozen; the same call with the
  // tagged shot releases it.
  pieces[0]->OnTriggerEnter(*bird->AddComponent<platform::SphereCollider>());
  EXPECT_TRUE(pieces[0]->isFrozen);
  GameObject* shot = Make("Shot");
  shot->SetTag("Projectile");
  pieces[0]->OnTriggerEnter(*shot->AddComponent<platform::SphereCollider>());
  EXPECT_FALSE(pieces[0]->isFrozen);
  // With unfreezeAll off the release stays with the piece that was touched.
  EXPECT_TRUE(pieces[1]->isFrozen);
  EXPECT_TRUE(pieces[2]->isFrozen);
}

TEST_F(PrefractureTest, SavesFragmentsToTheChosenFolder) {
  const platform::testing::TempFolder temp("prefracture");
  const auto folder = temp.path() / "pieces";
  Prefracture* prefracture = Baked(3);
  prefracture->prefractureOptions.saveFragmentsToDisk = true;
  prefracture->prefractureOptions.saveLocation = folder.string();
  {
    platform::EditModeScope editing;
    prefracture->ComputeFracture();
  }
  for (const char* file : {"Fragment0.obj", "Fragment1.obj", "Fragment2.obj", "fragments.mtl"})
    EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
}

class SliceComponentTest : public testing::FractureSceneTest {};

TEST_F(SliceComponentTest, CutsAlongTheWorldPlaneIntoTwoMovingHalves) {
  GameObject* board = Source(Cube(), 10.0f, "Board");
  // The turn points the board's y axis along world -x, and the scale halves lengths. A plane 0.25
  // to the +x side of the centre is thus 0.25 / 0.5 = 0.5 down the mesh's y axis.
  board->transform()->SetPositionAndRotation(Vector3(3, 2, 0), platform::Euler(Vector3(0, 0, 90)));
  board->transform()->SetLocalScale(Vector3(0.5f));
  auto* body = board->GetComponent<platform::Rigidbody>();
  // The fixture's body is kinematic and would not move freely. Gravity is off so that the velocity
  // handed to the halves stays exactly (0, 0, 2).
  body->SetIsKinematic(false);
  body->SetUseGravity(false);
  body->SetVelocity(Vector3(0, 0, 2));
  auto* slice = board->AddComponent<Slice>();
  slice->sliceOptions.insideMaterial = inside_;
  int completions = 0;
  slice->callbackOptions.onCompleted.push_back([&completions] { ++completions; });
  // A world plane through x = 3.25 with normal +x: in the board's frame (turned 90 degrees about
  // z, half size) it is the plane y = -0.5 with normal -y.
  slice->ComputeSlice(Vector3(1, 0, 0), Vector3(3.25f, 2, 0));
  EXPECT_FALSE(board->activeSelf());
  EXPECT_EQ(completions, 1);
  GameObject* root = platform::GameObject::Find("BoardSlices");
  ASSERT_NE(root, nullptr);
  const auto halves = Children(root);
  ASSERT_EQ(Names(halves), (std::vector<std::string>{"Fragment0", "Fragment1"}));
  // Fragment0 is the top half: the side the normal points to, y below -0.5 in the mesh.
  EXPECT_NEAR(MeshOf(halves[0]).GetBounds().max().y, -0.5f, 1e-5f);
  EXPECT_NEAR(MeshOf(halves[1]).GetBounds().min().y, -0.5f, 1e-5f);
  // The cut at y = -0.5 leaves a quarter of the height on one side and three quarters on the
  // other, so the masses are 2.5 and 7.5.
  EXPECT_FLOAT_EQ(MassOf(halves[0]) + MassOf(halves[1]), 10.0f);
  for (GameObject* half : halves) {
    EXPECT_FALSE(half->GetComponent<platform::Rigidbody>()->isKinematic());
    // The component may already be gone or only be marked for destruction; both mean that it is
    // finished with the half.
    EXPECT_EQ(half->GetComponent<InitialMotion>() == nullptr || half->GetComponent<InitialMotion>()->IsDestroyRequested(), true);
    EXPECT_NEAR(glm::distance(half->GetComponent<platform::Rigidbody>()->velocity(), Vector3(0, 0, 2)), 0.0f, 1e-4f);
    // Material slot 1 is the one for the cut faces.
    EXPECT_EQ(half->GetComponent<platform::MeshRenderer>()->sharedMaterials[1], inside_);
    EXPECT_EQ(half->GetComponent<Slice>(), nullptr);
  }
}

TEST_F(SliceComponentTest, ReslicingStopsAtTheMaximumAndEverySliceNotifies) {
  GameObject* board = Source(Cube(), 10.0f, "Board");
  auto* slice = board->AddComponent<Slice>();
  slice->sliceOptions.enableReslicing = true;
  // The board's own slice gives halves with a count of 1, which can be cut once more. The pieces
  // of that second cut have reached the limit and get no Slice component.
  slice->sliceOptions.maxResliceCount = 1;
  int completions = 0;
  slice->callbackOptions.onCompleted.push_back([&completions] { ++completions; });
  slice->ComputeSlice(Vector3(1, 0, 0), Vector3(0.0f));
  GameObject* root = platform::GameObject::Find("BoardSlices");
  auto* next = Children(root)[0]->GetComponent<Slice>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->currentSliceCount, 1);
  EXPECT_EQ(next->fragmentRoot.Get(), root);
  next->ComputeSlice(Vector3(0, 1, 0), Vector3(0.0f));
  // The half that was cut again stays under the root, so there are 2 + 2 children and the new ones
  // start at index 2.
  EXPECT_EQ(Children(root).size(), 4u);
  EXPECT_EQ(Children(root)[2]->GetComponent<Slice>(), nullptr);
  // The callback was added to the board's component only, so the second notice shows that the
  // halves received it too.
  EXPECT_EQ(completions, 2);
}

}  // namespace
}  // namespace fracture
