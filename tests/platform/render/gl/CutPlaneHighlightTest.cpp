// The cut-plane highlight: a band where a surface whose material asks for it meets the plane
// of its "CutPlaneOrigin" and "CutPlaneNormal"; an infinite origin switches it off.

#include <gtest/gtest.h>

#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <cstdlib>
#include <limits>
#include <vector>

#include "GlTestContext.h"
#include "platform/render/GpuMeshCache.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {

constexpr int kSize = 96;

// Finds the band by drawing the same box twice, with the material's flag off and then on, and
// comparing the two images pixel by pixel.
class CutPlaneHighlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The renderer needs the GL context before it is initialised; a failed ASSERT in SetUp also
    // keeps the test body from running.
    ASSERT_NE(testing::SharedGlContext(), nullptr);
    std::string error;
    ASSERT_TRUE(renderer_.Initialize(error, 512)) << error;
    target_.Resize(kSize, kSize);
    box_ = primitives::Box(Vector3(2.0f, 4.0f, 2.0f));
    settings_.camera.position = Vector3(0.0f, 2.0f, -8.0f);
    settings_.light.shadows = false;
    settings_.environment.fogDensity = 0.0f;
    material_.name = "HighlightSliceBox";
    material_.color = Vector4(0.5f, 0.3f, 0.2f, 1.0f);
    material_.cutPlaneHighlight = true;
  }

  std::vector<std::uint8_t> Render(const Material& material) {
    renderer_.BeginFrame(settings_, kSize, kSize);
    // Lifts the box, 4 units tall, to stand from y = 0 to y = 4, so its middle is level with the
    // camera at y = 2.
    renderer_.DrawMesh(cache_.Get(box_), 0, material, glm::translate(Matrix4x4(1.0f), Vector3(0, 2, 0)));
    renderer_.EndFrame(target_);
    std::vector<std::uint8_t> pixels;
    target_.ReadPixels(pixels);
    return pixels;
  }

  // Image rows (in read-back order) where the highlight brightened the box: the band.
  std::vector<int> BandRows() {
    // Copied at each call, so it carries the plane vectors the test has set by then and differs in
    // the flag alone.
    Material plain = material_;
    plain.cutPlaneHighlight = false;
    const std::vector<std::uint8_t> reference = Render(plain);
    // Drawn after the reference, so that renderer_.Stats() tells of this frame once BandRows
    // returns; the test reads its highlight count.
    const std::vector<std::uint8_t> pixels = Render(material_);
    std::vector<int> rows;
    for (int y = 0; y < kSize; ++y) {
      int band = 0;
      for (int x = 0; x < kSize; ++x) {
        const size_t i = (static_cast<size_t>(y) * kSize + x) * 4;
        // The sums are ints and do not wrap at 255, so a channel at 175 or more in the reference
        // can never count as brightened. Blue and green must both rise.
        if (pixels[i + 2] > reference[i + 2] + 80 && pixels[i + 1] > reference[i + 1] + 80) ++band;
      }
      // A row needs at least five such pixels, so a stray one or two is not taken for the band.
      if (band > 4) rows.push_back(y);
    }
    return rows;
  }

  Renderer renderer_;
  RenderTarget target_;
  GpuMeshCache cache_;
  std::shared_ptr<Mesh> box_;
  Material material_;
  FrameSettings settings_;
};

TEST_F(CutPlaneHighlightTest, BandFollowsThePlaneAndAnInfiniteOriginHidesIt) {
  EXPECT_TRUE(BandRows().empty()) << "no origin set: no band";
  EXPECT_EQ(renderer_.Stats().cutPlaneHighlights, 0);

  material_.SetVector("CutPlaneNormal", Vector4(0, 1, 0, 0));
  material_.SetVector("CutPlaneOrigin", Vector4(0, 2, 0, 0));  // level with the camera: mid-image
  const std::vector<int> middle = BandRows();
  ASSERT_FALSE(middle.empty());
  EXPECT_EQ(renderer_.Stats().cutPlaneHighlights, 1);
  EXPECT_NEAR(middle.front(), kSize / 2, 4);
  // Both ends are rows of the band: a first row of 46 and a last of 50 still pass, five rows in
  // all.
  EXPECT_LE(middle.back() - middle.front(), 4) << "a thin band";

  material_.SetVector("CutPlaneOrigin", Vector4(0, 3, 0, 0));  // higher up: nearer the top
  const std::vector<int> higher = BandRows();
  ASSERT_FALSE(higher.empty());
  // The absolute difference leaves open which way the read-back rows run.
  EXPECT_GT(std::abs(higher.front() - middle.front()), 4) << "the band moved with the plane";

  const float inf = std::numeric_limits<float>::infinity();
  material_.SetVector("CutPlaneOrigin", Vector4(inf, inf, inf, 0));
  EXPECT_TRUE(BandRows().empty());

  material_.SetVector("CutPlaneOrigin", Vector4(0, 2, 0, 0));
  material_.cutPlaneHighlight = false;
  EXPECT_TRUE(BandRows().empty()) << "only materials that ask for it";
}

}  // namespace
}  // namespace platform
