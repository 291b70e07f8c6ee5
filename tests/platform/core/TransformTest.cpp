// Local and world poses, reparenting and the pose version physics relies on.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/testing/SceneTest.h"

namespace platform {
namespace {

constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1; the
// absolute value accepts both.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, kTolerance);
}

class TransformTest : public testing::SceneTest {
 protected:
  // parent at (10, 0, 0), turned 90 degrees about y, scaled 2; child one unit forward locally.
  void SetUp() override {
    SceneTest::SetUp();
    parent = Make("parent")->transform();
    parent->SetLocalPosition({10.0f, 0.0f, 0.0f});
    parent->SetLocalRotation(Euler({0.0f, 90.0f, 0.0f}));
    parent->SetLocalScale(Vector3(2.0f));
    child = Make("child", parent->gameObject())->transform();
    child->SetLocalPosition({0.0f, 0.0f, 1.0f});
  }
  Transform* parent = nullptr;
  Transform* child = nullptr;
};

TEST_F(TransformTest, WorldPoseComposesParentPositionRotationAndScale) {
  // +z turned 90 degrees about y is +x; scale 2 doubles the offset.
  ExpectNear(child->position(), {12.0f, 0.0f, 0.0f});
  ExpectNear(child->forward(), {1.0f, 0.0f, 0.0f});
  ExpectNear(child->lossyScale(), Vector3(2.0f));
  // The offset from the parent is (0, 4, 0). The turn about y leaves it alone and dividing by the
  // scale of 2 gives the local (0, 2, 0).
  child->SetPosition({10.0f, 4.0f, 0.0f});
  ExpectNear(child->localPosition(), {0.0f, 2.0f, 0.0f});
  // To face the world's way, the child must undo the parent's 90 degree yaw. That is -90 degrees,
  // reported as 270.
  child->SetRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  ExpectNear(child->localEulerAngles(), {0.0f, 270.0f, 0.0f});
}

// Directions are only rotated and keep their length, while vectors are also scaled: a unit vector
// comes out 2 long under the parent's scale of 2. Points also take the position into account, so
// they must agree with the full matrix applied with w = 1.
TEST_F(TransformTest, PointDirectionAndVectorConversionsRoundTrip) {
  const Vector3 local{0.5f, -1.0f, 3.0f};
  const Vector3 world = child->TransformPoint(local);
  ExpectNear(child->InverseTransformPoint(world), local);
  ExpectNear(child->InverseTransformDirection(child->TransformDirection(local)), local);
  ExpectNear(child->InverseTransformVector(child->TransformVector(local)), local);
  EXPECT_NEAR(glm::length(child->TransformDirection(local)), glm::length(local), kTolerance);
  EXPECT_NEAR(glm::length(child->TransformVector(kForward)), 2.0f, kTolerance);
  const Vector4 viaMatrix = child->localToWorldMatrix() * Vector4(local, 1.0f);
  ExpectNear(Vector3(viaMatrix), world);
}

// The matrix is worked out as affine parts; it must stay the product of translation, rotation
// and scale up the chain, whatever the scale's axes and the depth of the chain.
TEST_F(TransformTest, MatrixIsTheProductOfEachLevelsTranslationRotationAndScale) {
  // Uneven scale above a rotated child can shear, which no single position, rotation and scale can
  // express. The grandchild's matrix therefore has to be built from the whole chain, and the
  // child's negative y scale adds a mirrored axis.
  parent->SetLocalScale({2.0f, 0.5f, 3.0f});
  child->SetLocalRotation(Euler({20.0f, -35.0f, 70.0f}));
  child->SetLocalScale({1.5f, -1.0f, 0.25f});
  Transform* grandchild = Make("grandchild", child->gameObject())->transform();
  grandchild->SetLocalPosition({-2.0f, 0.75f, 4.0f});
  grandchild->SetLocalRotation(Euler({-60.0f, 10.0f, 5.0f}));
  grandchild->SetLocalScale({0.3f, 2.0f, 1.0f});
  // One level's matrix, read from right to left: scale first, then rotate, then move. The levels
  // are multiplied with the root on the left, so a point passes through the grandchild's matrix
  // first.
  const auto local = [](const Transform* t) {
    return glm::translate(Matrix4x4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
           glm::scale(Matrix4x4(1.0f), t->localScale());
  };
  const Matrix4x4 expected = local(parent) * local(child) * local(grandchild);
  const Matrix4x4 actual = grandchild->localToWorldMatrix();
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) EXPECT_NEAR(actual[column][row], expected[column][row], kTolerance) << column << row;
}

TEST_F(TransformTest, ZeroScaleAxisDoesNotProduceInfinity) {
  child->SetLocalScale({0.0f, 1.0f, 1.0f});
  // Undoing a scale of zero would divide by zero. The lost x coordinate cannot be recovered, so
  // the test asks only for finite numbers, not for a particular result.
  const Vector3 back = child->InverseTransformPoint({3.0f, 3.0f, 3.0f});
  EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y) && std::isfinite(back.z));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
  Transform* other = Make("other")->transform();
  other->SetPositionAndRotation({-5.0f, 1.0f, 2.0f}, Euler({30.0f, 0.0f, 10.0f}));
  const Vector3 worldPosition = child->position();
  const Quaternion worldRotation = child->rotation();
  // By default the local pose is worked out anew under the new parent, so position, rotation and
  // the world scale of 2 stay as they were.
  child->SetParent(other);
  EXPECT_EQ(child->parent(), other);
  EXPECT_EQ(parent->childCount(), 0);
  ExpectNear(child->position(), worldPosition);
  ExpectSameRotation(child->rotation(), worldRotation);
  ExpectNear(child->lossyScale(), Vector3(2.0f));

  const Vector3 localBefore = child->localPosition();
  // With false the local values are kept as they are, and the world pose changes with the new
  // parent instead.
  child->SetParent(parent, false);
  ExpectNear(child->localPosition(), localBefore);

  // Without a parent, local and world space are the same.
  child->SetParent(nullptr);
  ExpectNear(child->localPosition(), child->position());
}

TEST_F(TransformTest, ParentInsideOwnHierarchyIsRefused) {
  LogCapture capture;
  Log::SetEcho(false);
  // Accepting this would make a loop of parents, and a walk up the chain would never end. The call
  // leaves both links untouched and logs one entry.
  parent->SetParent(child);
  Log::SetEcho(true);
  EXPECT_EQ(parent->parent(), nullptr);
  EXPECT_EQ(child->parent(), parent);
  EXPECT_EQ(capture.Entries().size(), 1u);
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndCanBeFoundByPath) {
  Transform* second = Make("second", parent->gameObject())->transform();
  Make("leaf", second->gameObject());
  EXPECT_EQ(parent->GetChild(0), child);
  EXPECT_EQ(parent->GetChild(1), second);
  // An index past the last child gives null, as does a path whose last part does not exist.
  EXPECT_EQ(parent->GetChild(2), nullptr);
  EXPECT_EQ(parent->Find("second/leaf")->gameObject()->name(), "leaf");
  EXPECT_EQ(parent->Find("second/none"), nullptr);
  second->SetAsFirstSibling();
  EXPECT_EQ(second->GetSiblingIndex(), 0);
  EXPECT_EQ(child->GetSiblingIndex(), 1);
}

TEST_F(TransformTest, LookAtRotateAndRotateAround) {
  Transform* t = Make("t")->transform();
  // The transform still stands at the origin, so the target lies straight along -z.
  t->LookAt(Vector3{0.0f, 0.0f, -5.0f});
  ExpectNear(t->forward(), {0.0f, 0.0f, -1.0f});
  t->LookAt(t->position());  // no direction: unchanged
  ExpectNear(t->forward(), {0.0f, 0.0f, -1.0f});

  t->SetRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  t->Rotate({0.0f, 90.0f, 0.0f});
  ExpectNear(t->forward(), {1.0f, 0.0f, 0.0f});
  t->Rotate(kRight, 90.0f, Space::World);  // world x: forward (1,0,0) stays, up turns
  ExpectNear(t->forward(), {1.0f, 0.0f, 0.0f});

  // Both position and rotation are set again here, because the turns above left the transform
  // rolled.
  t->SetPositionAndRotation({1.0f, 0.0f, 0.0f}, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  // A turn of 90 degrees about y takes +x to -z, so (1, 0, 0) lands on (0, 0, -1). The transform's
  // own rotation turns with it, which the next move relies on.
  t->RotateAround(Vector3(0.0f), kUp, 90.0f);
  ExpectNear(t->position(), {0.0f, 0.0f, -1.0f});
  t->Translate(kForward);  // along its own forward, which the turn pointed to +x
  ExpectNear(t->position(), {1.0f, 0.0f, -1.0f});
  t->Translate(kForward, Space::World);
  ExpectNear(t->position(), {1.0f, 0.0f, 0.0f});
}

// The version is read again after each change, so every comparison covers one cause only. Whoever
// caches a child's pose can compare this number instead of walking up its ancestors.
TEST_F(TransformTest, PoseVersionChangesWithOwnAncestorAndParentChanges) {
  std::uint64_t v = child->poseVersion();
  child->SetLocalPosition({1.0f, 2.0f, 3.0f});
  EXPECT_GT(child->poseVersion(), v);
  v = child->poseVersion();
  parent->SetLocalRotation(Euler({0.0f, 10.0f, 0.0f}));
  EXPECT_GT(child->poseVersion(), v);
  v = child->poseVersion();
  Transform* other = Make("other")->transform();
  // The version rises although the world pose is kept, because the local pose and the chain above
  // it are new.
  child->SetParent(other);
  EXPECT_GT(child->poseVersion(), v);
  v = child->poseVersion();
  // The old parent must no longer reach the child, so the version has to stay equal, not merely
  // avoid going down.
  parent->SetLocalPosition({0.0f, 0.0f, 0.0f});  // no longer an ancestor
  EXPECT_EQ(child->poseVersion(), v);
}

}  // namespace
}  // namespace platform
