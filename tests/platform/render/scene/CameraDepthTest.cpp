// Which camera the renderer draws through, the per-renderer colour override and see-through
// colours, seen in the pixels of a headless frame: a red box ahead of the origin, a blue one
// behind it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/testing/SceneTest.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"

namespace platform {
namespace {

class CameraDepthTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    mainCamera = Make("Main Camera")->AddComponent<Camera>();
    follow = Make("FollowCam");
    follow->transform()->SetRotation(Euler({0.0f, 180.0f, 0.0f}));
    followCamera = follow->AddComponent<Camera>();
    followCamera->depth = 1.0f;
    follow->SetActive(false);
    ahead = AddBox("Ahead", {0.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    AddBox("Behind", {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
  }
  void TearDown() override {
    render.reset();
    SceneTest::TearDown();
  }

  MeshRenderer* AddBox(const char* name, const Vector3& at, const Vector4& color) {
    GameObject* box = Make(name);
    box->transform()->SetPosition(at);
    box->AddComponent<MeshFilter>()->sharedMesh = primitives::Box(Vector3(4.0f));
    auto* renderer = box->AddComponent<MeshRenderer>();
    auto material = MakeMaterial(name, color);
    material->unlit = true;
    renderer->SetSharedMaterial(material);
    return renderer;
  }

  /// RGBA of the middle pixel of a freshly drawn frame.
  std::vector<int> CentrePixel() {
    if (render == nullptr) {
      std::string error;
      render = RenderSystem::CreateHeadless(32, 32, error);
      if (render == nullptr) ADD_FAILURE() << error;
    }
    if (render == nullptr) return {0, 0, 0, 0};
    render->RenderFrame();
    std::vector<std::uint8_t> rgba;
    render->ReadPixels(rgba);
    const std::size_t at = (16 * 32 + 16) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
  }
  static bool Reddish(const std::vector<int>& p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
  static bool Bluish(const std::vector<int>& p) { return p[2] > 200 && p[0] < 60 && p[1] < 60; }
  static bool Greenish(const std::vector<int>& p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; }

  std::unique_ptr<RenderSystem> render;
  Camera* mainCamera = nullptr;
  Camera* followCamera = nullptr;
  GameObject* follow = nullptr;
  MeshRenderer* ahead = nullptr;
};

TEST_F(CameraDepthTest, ViewIsTheActiveCameraOfHighestDepthWhileAimingKeepsTheMainCamera) {
  EXPECT_EQ(Camera::view(), mainCamera);
  EXPECT_TRUE(Reddish(CentrePixel()));

  follow->SetActive(true);
  EXPECT_EQ(Camera::view(), followCamera);
  EXPECT_EQ(Camera::main(), mainCamera);
  EXPECT_TRUE(Bluish(CentrePixel()));

  followCamera->SetEnabled(false);
  EXPECT_EQ(Camera::view(), mainCamera);
  followCamera->SetEnabled(true);
  EXPECT_EQ(Camera::view(), followCamera);

  Destroy(follow);
  Step();
  EXPECT_EQ(Camera::view(), mainCamera);
  EXPECT_TRUE(Reddish(CentrePixel()));
}

TEST_F(CameraDepthTest, AtEqualDepthTheMainCameraIsDrawnElseTheFirstEnabled) {
  followCamera->depth = 0.0f;
  follow->SetActive(true);
  EXPECT_EQ(Camera::view(), mainCamera);
  mainCamera->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::view(), followCamera);
  Camera* third = Make("Third")->AddComponent<Camera>();
  EXPECT_EQ(Camera::view(), followCamera);
  third->depth = -1.0f;
  followCamera->depth = -2.0f;
  EXPECT_EQ(Camera::view(), third);
  Destroy(third->gameObject());
  Destroy(follow);
  Step();
  EXPECT_EQ(Camera::view(), nullptr);
}

TEST_F(CameraDepthTest, ColourOverrideIsDrawnInsteadOfTheSharedMaterialsColour) {
  auto* twin = AddBox("Twin", {0.0f, 0.0f, 30.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
  twin->SetSharedMaterial(ahead->sharedMaterial());  // shares the red material
  ahead->SetColorOverride({0.0f, 1.0f, 0.0f, 1.0f});
  EXPECT_TRUE(Greenish(CentrePixel()));
  EXPECT_EQ(twin->sharedMaterial()->color, Vector4(1.0f, 0.0f, 0.0f, 1.0f));
  ahead->ClearColorOverride();
  EXPECT_TRUE(Reddish(CentrePixel()));
}

// A fading soldier is drawn see-through: half of the red box in front shows over the blue one
// behind it (the follow camera looks back through both). The see-through pass used to draw
// with whatever shader the pass before it left bound, so nothing see-through showed at all.
TEST_F(CameraDepthTest, SeeThroughColourBlendsOverWhatIsBehind) {
  AddBox("Front", {0.0f, 0.0f, -3.0f}, {1.0f, 0.0f, 0.0f, 1.0f})->SetColorOverride({1.0f, 0.0f, 0.0f, 0.5f});
  follow->SetActive(true);
  const std::vector<int> pixel = CentrePixel();
  EXPECT_GT(pixel[0], 90) << "red " << pixel[0];
  EXPECT_LT(pixel[0], 170) << "red " << pixel[0];
  EXPECT_GT(pixel[2], 90) << "blue " << pixel[2];
  EXPECT_LT(pixel[2], 170) << "blue " << pixel[2];
}

}  // namespace
}  // namespace platform
