// Physics finds the mesh an object shows through the lookup the app installs.
#include "platform/app/MeshSourceLookup.h"

#include <gtest/gtest.h>

#include "platform/core/testing/SceneTest.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Primitives.h"

namespace platform {
namespace {

class MeshSourceLookupTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    InstallMeshSourceLookup();
  }
  void TearDown() override {
    // The lookup is global and would outlive this fixture, so it is removed before the next test.
    MeshSource::SetLookup(nullptr);
    SceneTest::TearDown();
  }
};

TEST_F(MeshSourceLookupTest, ACapsuleAddedBesideAMeshFilterFitsTheMeshBounds) {
  const struct {
    const char* what;
    std::shared_ptr<Mesh> mesh;
    int direction;
    // The expected axis is the longest side of the bounds (0 = x, 1 = y, 2 = z), the height is its
    // length and the radius half the larger of the other two. A box of 3.0 x 1.0 x 1.2 gives axis
    // 0, height 3.0 and radius 1.2 / 2 = 0.6.
    float height, radius;
    Vector3 center;
  } cases[] = {
      {"standing box", primitives::Box({0.6f, 1.8f, 0.4f}), 1, 1.8f, 0.3f, Vector3(0.0f)},
      {"box along x", primitives::Box({3.0f, 1.0f, 1.2f}), 0, 3.0f, 0.6f, Vector3(0.0f)},
      {"box along z", primitives::Box({0.5f, 0.5f, 2.0f}), 2, 2.0f, 0.25f, Vector3(0.0f)},
      {"cylinder standing on its base", primitives::Cylinder(0.3f, 2.0f, 12), 1, 2.0f, 0.3f, {0.0f, 1.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    GameObject* object = Make("Body");
    // The mesh is set before the capsule is added, and the checks follow without a Step, so the
    // fit cannot wait for a later frame.
    object->AddComponent<MeshFilter>()->sharedMesh = c.mesh;
    auto* capsule = object->AddComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->direction(), c.direction) << c.what;
    EXPECT_NEAR(capsule->height(), c.height, 1e-5f) << c.what;
    EXPECT_NEAR(capsule->radius(), c.radius, 1e-5f) << c.what;
    EXPECT_NEAR(glm::length(capsule->center() - c.center), 0.0f, 1e-5f) << c.what;
  }
}

TEST_F(MeshSourceLookupTest, AnObjectWithoutAMeshFilterShowsNoMeshAndKeepsTheDefaultCapsule) {
  GameObject* object = Make("Empty");
  EXPECT_EQ(MeshSource::Find(*object), nullptr);
  // With no mesh to fit, the capsule keeps its default height of 2 and radius of 0.5.
  auto* capsule = object->AddComponent<CapsuleCollider>();
  EXPECT_FLOAT_EQ(capsule->height(), 2.0f);
  EXPECT_FLOAT_EQ(capsule->radius(), 0.5f);

  GameObject* shown = Make("Shown");
  auto mesh = primitives::Box();
  shown->AddComponent<MeshFilter>()->sharedMesh = mesh;
  EXPECT_EQ(MeshSource::Find(*shown), mesh);
}

}  // namespace
}  // namespace platform
