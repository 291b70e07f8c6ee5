// A character template copied with Instantiate: the copy's segments ride on the copy's bones.
#include "platform/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include "platform/core/testing/SceneTest.h"
#include "platform/render/Primitives.h"

namespace platform {
namespace {

class SkinnedMeshRendererTest : public testing::SceneTest {};

// Segments refer to bones by index, so copying has to redirect the bones that belong to the
// template's hierarchy while leaving foreign ones alone. One segment of each kind is added to
// cover both.
TEST_F(SkinnedMeshRendererTest, InstantiateRemapsBonesInsideTheTemplateAndKeepsOthers) {
  GameObject* outside = Make("World anchor");
  GameObject* character = GameObject::CreateTemplate("Soldier");
  GameObject* hips = GameObject::Create("Hips", character->transform());
  GameObject* head = GameObject::Create("Head", hips->transform());
  auto* skin = character->AddComponent<SkinnedMeshRenderer>();
  const auto torso = primitives::Box({0.4f, 0.6f, 0.2f});
  const auto skull = primitives::Box(Vector3(0.25f));
  const Matrix4x4 lift = glm::translate(Matrix4x4(1.0f), Vector3(0.0f, 0.1f, 0.0f));
  // The order of these calls fixes the indexes checked below: 0 is the hips, 1 the head with its
  // offset, 2 the outside object.
  skin->AddSegment(hips, torso);
  skin->AddSegment(head, skull, lift);
  skin->AddSegment(outside, skull);

  GameObject* copy = Instantiate(*character);
  ASSERT_NE(copy, nullptr);
  const auto* copied = copy->GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->bones.size(), 3u);
  ASSERT_EQ(copied->segments.size(), 3u);
  // The copied bones are looked up by name through the copy's own hierarchy, so the expected
  // objects don't depend on the renderer under test.
  Transform* copiedHips = copy->transform()->Find("Hips");
  ASSERT_NE(copiedHips, nullptr);
  EXPECT_EQ(copied->bones[0].Get(), copiedHips->gameObject());
  EXPECT_EQ(copied->bones[1].Get(), copiedHips->Find("Head")->gameObject());
  EXPECT_EQ(copied->bones[2].Get(), outside) << "a bone outside the template is kept";
  EXPECT_EQ(copied->segments[0].mesh, torso) << "meshes are shared with the template";
  EXPECT_EQ(copied->segments[1].bindOffset, lift);
  // Remapping must write to the copy's bone list, not the template's, or later copies would start
  // from the wrong bones.
  EXPECT_EQ(skin->bones[0].Get(), hips) << "the template keeps its own bones";
}

}  // namespace
}  // namespace platform
