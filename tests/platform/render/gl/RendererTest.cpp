#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "GlTestContext.h"
#include "platform/render/GpuMeshCache.h"
#include "platform/render/Primitives.h"

namespace platform {
namespace {

constexpr int kSize = 96;

struct Rgb {
  int r, g, b;
  int Sum() const { return r + g + b; }
};

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testing::SharedGlContext(), nullptr);
    std::string error;
    ASSERT_TRUE(renderer_.Initialize(error, 512)) << error;
    target_.Resize(kSize, kSize);
    ground_ = primitives::Plane(40.0f);
    box_ = primitives::Box(Vector3(2.0f, 4.0f, 2.0f));
    settings_.camera.position = Vector3(0.0f, 8.0f, -14.0f);
    settings_.camera.rotation = Euler(Vector3(25.0f, 0.0f, 0.0f));
    settings_.shadowCenter = Vector3(0.0f);
    settings_.shadowRadius = 20.0f;
    settings_.environment.fogDensity = 0.0f;
  }

  // Renders the ground and, if asked, the box standing on it, and reads the image back.
  std::vector<std::uint8_t> Render(bool withBox, bool shadows, bool groundCasts = true) {
    settings_.light.shadows = shadows;
    renderer_.BeginFrame(settings_, kSize, kSize);
    renderer_.DrawMesh(cache_.Get(ground_), 0, groundMaterial_, Matrix4x4(1.0f), groundCasts);
    if (withBox)
      renderer_.DrawMesh(cache_.Get(box_), 0, boxMaterial_,
                         glm::translate(Matrix4x4(1.0f), Vector3(0.0f, 2.0f, 0.0f)));
    renderer_.EndFrame(target_);
    std::vector<std::uint8_t> pixels;
    target_.ReadPixels(pixels);
    return pixels;
  }

  // A second renderer that draws every frame whole, into a target of its own: what a renderer
  // drawing only what changed must leave.
  static void StartDrawingWhole(Renderer& whole, RenderTarget& target) {
    std::string error;
    ASSERT_TRUE(whole.Initialize(error, 512)) << error;
    whole.SetPartialRedraw(false);
    target.Resize(kSize, kSize);
  }

  // Draws an empty frame of another turn, so that the next frame of `renderer` is drawn as a
  // turning camera's (cleared and given its sky by the sky pass), not from a still one's image.
  void TurnAway(Renderer& renderer, RenderTarget& target) {
    const Quaternion turn = settings_.camera.rotation;
    settings_.camera.rotation = Euler(Vector3(60.0f, 0.0f, 0.0f));
    renderer.BeginFrame(settings_, kSize, kSize);
    renderer.EndFrame(target);
    settings_.camera.rotation = turn;
  }

  static Rgb At(const std::vector<std::uint8_t>& pixels, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }

  Renderer renderer_;
  RenderTarget target_;
  GpuMeshCache cache_;
  std::shared_ptr<Mesh> ground_, box_;
  Material groundMaterial_ = *MakeMaterial("ground", Vector4(0.45f, 0.7f, 0.35f, 1.0f));
  Material boxMaterial_ = *MakeMaterial("box", Vector4(0.9f, 0.3f, 0.2f, 1.0f));
  FrameSettings settings_;
};

TEST_F(RendererTest, SkyIsAboveTheGroundAndBrightestAtTheHorizon) {
  const auto pixels = Render(false, true);
  const Rgb top = At(pixels, kSize / 2, 0);
  const Rgb bottom = At(pixels, kSize / 2, kSize - 1);
  EXPECT_GT(top.b, top.r) << "the sky is blue";
  EXPECT_GT(bottom.g, bottom.b) << "the ground below is green";
  EXPECT_GT(bottom.g, bottom.r);
}

TEST_F(RendererTest, ABoxIsDrawnInItsColourAndCastsAShadowOnTheGround) {
  const auto ground = Render(false, true);
  const auto boxUnshadowed = Render(true, false);
  // With a ground that only receives, the shadow map shrinks to the box's outline: the
  // shadow on the ground must be the same.
  for (const bool groundCasts : {true, false}) {
    const auto boxShadowed = Render(true, true, groundCasts);
    int redPixels = 0, darkened = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const Rgb plain = At(ground, x, y), lit = At(boxUnshadowed, x, y), shadowed = At(boxShadowed, x, y);
        if (lit.r > lit.g + 60 && lit.r > lit.b + 60) ++redPixels;
        // A ground pixel the box does not cover but whose light it takes away.
        const bool sameAsGround = std::abs(lit.Sum() - plain.Sum()) < 6;
        if (sameAsGround && shadowed.Sum() + 40 < lit.Sum()) ++darkened;
      }
    }
    EXPECT_GT(redPixels, 50) << groundCasts;
    EXPECT_GT(darkened, 30) << "ground casts: " << groundCasts;
    EXPECT_LT(darkened, 400) << "ground casts: " << groundCasts;
  }
}

// A caster wider than the shadowed area fills the map to its edges; what lies past the map
// must still be lit, not take the depth of the nearest edge texel: a smaller area can only
// take shadow away.
TEST_F(RendererTest, ReceiversPastTheShadowMapAreLitWhenACasterFillsIt) {
  const auto unshadowed = Render(true, false, false);
  const auto wholeShadow = Render(true, true, false);
  settings_.shadowRadius = 1.5f;
  const auto partShadow = Render(true, true, false);
  int kept = 0, added = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int lit = At(unshadowed, x, y).Sum();
      const bool inWhole = At(wholeShadow, x, y).Sum() + 6 < lit, inPart = At(partShadow, x, y).Sum() + 6 < lit;
      if (inPart) ++(inWhole ? kept : added);
    }
  }
  EXPECT_GT(kept, 10);  // the smaller map is looked up
  EXPECT_LE(added, 2);
}

TEST_F(RendererTest, RepeatedMeshesShareOneInstancedCall) {
  settings_.light.shadows = false;
  renderer_.BeginFrame(settings_, kSize, kSize);
  const GpuMesh& box = cache_.Get(box_);
  for (int i = 0; i < 100; ++i)
    renderer_.DrawMesh(box, 0, i % 2 == 0 ? boxMaterial_ : groundMaterial_,
                       glm::translate(Matrix4x4(1.0f), Vector3(i % 10, 0.0f, i / 10)));
  renderer_.EndFrame(target_);
  EXPECT_EQ(renderer_.Stats().meshDraws, 100);
  EXPECT_EQ(renderer_.Stats().instancedCalls, 1) << "colour differences stay per instance";
}

// The shadow map holds depth alone: a mesh's submeshes that follow each other in its indices and
// stand at the same places cast as one draw, and the same shadow as one submesh would.
TEST_F(RendererTest, SubmeshesOfOneMeshCastTheirShadowInOneDraw) {
  auto split = std::make_shared<Mesh>(*box_);
  const int half = 3;  // the first triangle, and all the others
  split->SetSubMeshCount(2);
  split->SetSubMesh(0, {0, half});
  split->SetSubMesh(1, {half, split->IndexCount() - half});
  groundMaterial_.castsShadows = false;
  const Material inside = *MakeMaterial("inside", Vector4(0.2f, 0.3f, 0.9f, 1.0f));
  const auto frame = [&](const std::shared_ptr<Mesh>& mesh) {
    renderer_.BeginFrame(settings_, kSize, kSize);
    renderer_.DrawMesh(cache_.Get(ground_), 0, groundMaterial_, Matrix4x4(1.0f));
    const Matrix4x4 at = glm::translate(Matrix4x4(1.0f), Vector3(0.0f, 2.0f, 0.0f));
    for (int submesh = 0; submesh < mesh->SubMeshCount(); ++submesh)
      renderer_.DrawMesh(cache_.Get(mesh), submesh, submesh == 0 ? boxMaterial_ : inside, at);
    renderer_.EndFrame(target_);
    std::vector<std::uint8_t> pixels;
    target_.ReadPixels(pixels);
    return pixels;
  };
  const auto boxLook = frame(box_);
  const auto splitLook = frame(split);
  // Two colour draws for the ground and the submeshes, one for the shadow.
  EXPECT_EQ(renderer_.Stats().instancedCalls, 4);
  EXPECT_EQ(renderer_.Stats().shadowInstances, 1);
  // Where the ground is lit or shadowed is the same as under the box of one submesh.
  int differ = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Rgb a = At(boxLook, x, y), b = At(splitLook, x, y);
      const bool groundA = a.g > a.r, groundB = b.g > b.r;
      if (groundA && groundB && std::abs(a.Sum() - b.Sum()) > 6) ++differ;
    }
  EXPECT_EQ(differ, 0);
}

// Two renderers share the meshes: one points each mesh's instance attributes at its buffer once
// and names each draw's first instance, the other points them at each draw's instances before
// it. Batches that start past the buffer's first instance, a shadow pass over the same meshes
// and see-through draws must give the same image either way, frame after frame, while the two
// renderers take turns with the meshes.
TEST_F(RendererTest, InstancesNamedByTheirFirstGiveTheImageOfInstancesPointedAtEachDraw) {
  if (!renderer_.BaseInstances()) GTEST_SKIP() << "GL has no base instances here";
  Renderer pointed;
  RenderTarget pointedTarget;
  ASSERT_NO_FATAL_FAILURE(StartDrawingWhole(pointed, pointedTarget));
  pointed.SetBaseInstances(false);
  renderer_.SetPartialRedraw(false);
  const auto post = primitives::Box(Vector3(1.0f, 3.0f, 1.0f));
  Material glass = *MakeMaterial("glass", Vector4(0.2f, 0.4f, 0.9f, 0.5f));
  const auto frame = [&](Renderer& renderer, RenderTarget& target, float shift) {
    renderer.BeginFrame(settings_, kSize, kSize);
    renderer.DrawMesh(cache_.Get(ground_), 0, groundMaterial_, Matrix4x4(1.0f));
    for (int i = 0; i < 6; ++i) {
      const Vector3 at(-6.0f + 2.5f * static_cast<float>(i) + shift, 1.5f, 2.0f * static_cast<float>(i % 3));
      renderer.DrawMesh(cache_.Get(post), 0, i % 2 == 0 ? boxMaterial_ : groundMaterial_,
                        glm::translate(Matrix4x4(1.0f), at));
      renderer.DrawMesh(cache_.Get(box_), 0, boxMaterial_, glm::translate(Matrix4x4(1.0f), at + Vector3(0.0f, 0.5f, -3.0f)));
    }
    renderer.DrawMesh(cache_.Get(box_), 0, glass, glm::translate(Matrix4x4(1.0f), Vector3(shift, 2.0f, -6.0f)));
    renderer.DrawMesh(cache_.Get(post), 0, glass, glm::translate(Matrix4x4(1.0f), Vector3(-shift, 1.5f, -7.0f)));
    renderer.EndFrame(target);
    std::vector<std::uint8_t> pixels;
    target.ReadPixels(pixels);
    return pixels;
  };
  for (const float shift : {0.0f, 0.7f, 1.4f}) {
    const auto expected = frame(pointed, pointedTarget, shift);
    EXPECT_EQ(frame(renderer_, target_, shift), expected) << "shift " << shift;
  }
}

// One frame of the ground and a box standing at `boxAt`, read back.
std::vector<std::uint8_t> RenderBoxAt(Renderer& renderer, RenderTarget& target, GpuMeshCache& cache,
                                      const FrameSettings& settings, const std::shared_ptr<Mesh>& ground,
                                      const std::shared_ptr<Mesh>& box, const Material& groundMaterial,
                                      const Material& boxMaterial, const Vector3& boxAt) {
  renderer.BeginFrame(settings, kSize, kSize);
  renderer.DrawMesh(cache.Get(ground), 0, groundMaterial, Matrix4x4(1.0f));
  renderer.DrawMesh(cache.Get(box), 0, boxMaterial, glm::translate(Matrix4x4(1.0f), boxAt));
  renderer.EndFrame(target);
  std::vector<std::uint8_t> pixels;
  target.ReadPixels(pixels);
  return pixels;
}

TEST_F(RendererTest, AStillSceneKeepsItsShadowMapUntilACasterOrTheLightMoves) {
  const auto frame = [this](const Vector3& boxAt) {
    return RenderBoxAt(renderer_, target_, cache_, settings_, ground_, box_, groundMaterial_, boxMaterial_, boxAt);
  };
  const Vector3 here(0.0f, 2.0f, 0.0f), there(4.0f, 2.0f, 2.0f);
  const auto first = frame(here);
  EXPECT_FALSE(renderer_.Stats().shadowMapReused);
  EXPECT_EQ(renderer_.Stats().shadowInstances, 2);
  const auto still = frame(here);
  EXPECT_TRUE(renderer_.Stats().shadowMapReused);
  EXPECT_FALSE(renderer_.Stats().instancesUploaded);
  EXPECT_EQ(still, first) << "a kept shadow map draws the same image";

  const auto moved = frame(there);
  EXPECT_FALSE(renderer_.Stats().shadowMapReused) << "a caster moved";
  EXPECT_NE(moved, first);
  frame(there);
  EXPECT_TRUE(renderer_.Stats().shadowMapReused);
  settings_.light.direction = glm::normalize(Vector3(0.5f, -1.0f, 0.2f));
  const auto relit = frame(there);
  EXPECT_FALSE(renderer_.Stats().shadowMapReused) << "the light turned";

  // What a renderer that never saw the earlier frames draws of the last one.
  Renderer fresh;
  std::string error;
  ASSERT_TRUE(fresh.Initialize(error, 512)) << error;
  EXPECT_EQ(RenderBoxAt(fresh, target_, cache_, settings_, ground_, box_, groundMaterial_, boxMaterial_, there), relit);
}

// With shadowRefreshFrames 2 the next map of moving casters is drawn half each frame (one box
// of two here, a whole mesh each) while the last whole map is looked up as it was drawn; once
// they stand still the map catches up within two frames and then shades as a fresh renderer's.
TEST_F(RendererTest, MovingCastersAreDrawnIntoTheNextShadowMapAShareAFrame) {
  settings_.light.shadowRefreshFrames = 2;
  groundMaterial_.castsShadows = false;  // the map is fitted to the boxes, so it moves with them
  const auto post = primitives::Box(Vector3(1.0f, 3.0f, 1.0f));
  ASSERT_NE(cache_.Get(box_).Serial() % 2, cache_.Get(post).Serial() % 2) << "one box in each share";
  const auto frame = [&](Renderer& renderer, const Vector3& boxAt) {
    renderer.BeginFrame(settings_, kSize, kSize);
    renderer.DrawMesh(cache_.Get(ground_), 0, groundMaterial_, Matrix4x4(1.0f));
    renderer.DrawMesh(cache_.Get(box_), 0, boxMaterial_, glm::translate(Matrix4x4(1.0f), boxAt));
    renderer.DrawMesh(cache_.Get(post), 0, boxMaterial_,
                      glm::translate(Matrix4x4(1.0f), boxAt + Vector3(-4.0f, -0.5f, 1.0f)));
    renderer.EndFrame(target_);
    std::vector<std::uint8_t> pixels;
    target_.ReadPixels(pixels);
    return pixels;
  };
  struct Step {
    const char* what;
    Vector3 boxAt;
    int shadowInstances;
    bool reused, swapped;
  };
  const Vector3 here(0.0f, 2.0f, 0.0f), there(1.5f, 2.0f, 0.5f), further(3.0f, 2.0f, 1.0f);
  const Step steps[] = {
      {"the first map is drawn whole at once", here, 2, false, true},
      {"still: kept", here, 0, true, false},
      {"moved: the first share of the next map", there, 1, false, false},
      {"moved again: the second share, and the next map is looked up", further, 1, false, true},
      {"still, but the map is behind: a new one begins", further, 1, false, false},
      {"still: the map is whole and current", further, 1, false, true},
      {"still: kept", further, 0, true, false},
  };
  std::vector<std::vector<std::uint8_t>> images;
  for (const Step& step : steps) {
    images.push_back(frame(renderer_, step.boxAt));
    const RenderStats& stats = renderer_.Stats();
    EXPECT_EQ(stats.shadowInstances, step.shadowInstances) << step.what;
    EXPECT_EQ(stats.shadowMapReused, step.reused) << step.what;
    EXPECT_EQ(stats.shadowMapSwapped, step.swapped) << step.what;
  }

  Renderer fresh;
  std::string error;
  ASSERT_TRUE(fresh.Initialize(error, 512)) << error;
  EXPECT_EQ(frame(fresh, further), images.back()) << "caught up with its casters";

  // While the first share was drawn the ground was shaded by the map of `here`: where neither
  // frame has a box, its pixels are those of the frame before.
  settings_.light.shadows = false;
  const auto bareHere = frame(fresh, here), bareThere = frame(fresh, there);
  int compared = 0, same = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (At(bareHere, x, y).Sum() != At(bareThere, x, y).Sum()) continue;  // a box covers it
      ++compared;
      same += std::abs(At(images[1], x, y).Sum() - At(images[2], x, y).Sum()) <= 3 ? 1 : 0;
    }
  EXPECT_GT(compared, kSize * kSize / 2);
  EXPECT_GE(same, compared - 4) << "the looked-up shadow moved before its map was whole";
}

TEST_F(RendererTest, AMapPartlyDrawnWhenFewerSharesAreAskedIsStartedAgainAndFinished) {
  settings_.light.shadowRefreshFrames = 3;
  const auto frame = [this](const Vector3& boxAt) {
    RenderBoxAt(renderer_, target_, cache_, settings_, ground_, box_, groundMaterial_, boxMaterial_, boxAt);
  };
  frame(Vector3(0.0f, 2.0f, 0.0f));
  frame(Vector3(1.0f, 2.0f, 0.0f));
  frame(Vector3(2.0f, 2.0f, 0.0f));
  ASSERT_FALSE(renderer_.Stats().shadowMapSwapped) << "two shares of three drawn";
  settings_.light.shadowRefreshFrames = 1;
  frame(Vector3(3.0f, 2.0f, 0.0f));
  EXPECT_TRUE(renderer_.Stats().shadowMapSwapped);
  EXPECT_EQ(renderer_.Stats().shadowInstances, 2);
}

// A renderer that draws only what changed must leave the same image as one that draws every
// frame whole: a box that moves (its old and new place, and its shadow, with the map drawn over
// two frames and trailing), appears, stands still and goes, and a decal and particles beside it.
TEST_F(RendererTest, DrawingOnlyWhatChangedLeavesTheImageOfAWholeFrame) {
  settings_.light.shadowRefreshFrames = 2;
  settings_.light.direction = glm::normalize(Vector3(-1.0f, -0.45f, 0.2f));  // long shadows, far from their boxes
  Renderer whole;
  RenderTarget wholeTarget;
  ASSERT_NO_FATAL_FAILURE(StartDrawingWhole(whole, wholeTarget));
  const auto post = primitives::Box(Vector3(1.0f, 3.0f, 1.0f));
  const auto frame = [&](Renderer& renderer, RenderTarget& target, const Vector3* boxAt, float smokeY) {
    renderer.BeginFrame(settings_, kSize, kSize);
    renderer.DrawMesh(cache_.Get(ground_), 0, groundMaterial_, Matrix4x4(1.0f));
    renderer.DrawMesh(cache_.Get(post), 0, boxMaterial_, glm::translate(Matrix4x4(1.0f), Vector3(-5.0f, 1.5f, 3.0f)));
    if (boxAt != nullptr) renderer.DrawMesh(cache_.Get(box_), 0, boxMaterial_, glm::translate(Matrix4x4(1.0f), *boxAt));
    renderer.DrawDecal({Vector3(4.0f, 0.0f, -2.0f), 3.0f});
    const ParticleInstance smoke[2] = {{Vector3(-3.0f, smokeY, -3.0f), 1.5f, Vector4(0.3f, 0.3f, 0.3f, 0.7f)},
                                       {Vector3(-2.0f, smokeY + 1.0f, -3.0f), 1.0f, Vector4(0.9f, 0.5f, 0.1f, 0.8f)}};
    renderer.DrawParticles(smoke, ParticleBlend::Alpha, ParticleShape::Disc);
    renderer.EndFrame(target);
    std::vector<std::uint8_t> pixels;
    target.ReadPixels(pixels);
    return pixels;
  };
  const Vector3 places[] = {{0.0f, 2.0f, 0.0f}, {0.5f, 2.0f, 0.0f}, {1.5f, 2.5f, 0.5f}, {1.5f, 2.5f, 0.5f},
                            {1.5f, 2.5f, 0.5f}, {1.5f, 2.5f, 0.5f}, {1.5f, 2.5f, 0.5f}, {-2.0f, 2.0f, 4.0f}};
  struct Step {
    const Vector3* boxAt;
    float smokeY;
  };
  std::vector<Step> steps = {{nullptr, 1.0f}};
  for (const Vector3& at : places) steps.push_back({&at, 1.0f});
  steps.push_back({nullptr, 1.0f});
  // Still from here on: after the frames a shadow may trail by, nothing is drawn again.
  for (int still = 0; still < 5; ++still) steps.push_back({nullptr, 1.5f});
  long long lessThanWhole = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const auto expected = frame(whole, wholeTarget, steps[i].boxAt, steps[i].smokeY);
    const auto drawn = frame(renderer_, target_, steps[i].boxAt, steps[i].smokeY);
    ASSERT_EQ(drawn, expected) << "frame " << i;
    if (renderer_.Stats().redrawn.Area() < kSize * kSize) ++lessThanWhole;
  }
  EXPECT_GE(lessThanWhole, 6) << "most frames changed only in part";
  EXPECT_TRUE(renderer_.Stats().redrawn.Empty()) << "nothing changed in the last frame";

  // Another renderer drawing into the target makes the next frame a whole one.
  frame(whole, target_, nullptr, 1.5f);
  frame(renderer_, target_, nullptr, 1.5f);
  EXPECT_EQ(renderer_.Stats().redrawn, ScreenRect::Whole(kSize, kSize));
  // So does a turn of the camera.
  settings_.camera.rotation = Euler(Vector3(24.0f, 1.0f, 0.0f));
  EXPECT_EQ(frame(renderer_, target_, nullptr, 1.5f), frame(whole, wholeTarget, nullptr, 1.5f));
  EXPECT_EQ(renderer_.Stats().redrawn, ScreenRect::Whole(kSize, kSize));
}

// A still camera's frame clears its depth whole once and then draws its parts: a part drawn
// after another must give the pixels a whole frame gives, where the two meet as elsewhere.
TEST_F(RendererTest, AStillFrameDrawnInSeveralPartsLeavesTheImageOfAWholeFrame) {
  Renderer whole;
  RenderTarget wholeTarget;
  ASSERT_NO_FATAL_FAILURE(StartDrawingWhole(whole, wholeTarget));
  const auto small = primitives::Box(Vector3(1.0f));
  const auto frame = [&](Renderer& renderer, RenderTarget& target, float t) {
    renderer.BeginFrame(settings_, kSize, kSize);
    renderer.DrawMesh(cache_.Get(ground_), 0, groundMaterial_, Matrix4x4(1.0f));
    renderer.DrawMesh(cache_.Get(box_), 0, boxMaterial_, glm::translate(Matrix4x4(1.0f), Vector3(0.0f, 2.0f, 4.0f)));
    // Two small boxes moving in from the sides, far apart, and one in front of the big box.
    for (const Vector3& at : {Vector3(-6.0f + t, 0.5f + t, -2.0f), Vector3(6.0f - t, 0.5f, -4.0f), Vector3(t, 1.0f, 1.0f)})
      renderer.DrawMesh(cache_.Get(small), 0, groundMaterial_, glm::translate(Matrix4x4(1.0f), at));
    renderer.EndFrame(target);
    std::vector<std::uint8_t> pixels;
    target.ReadPixels(pixels);
    return pixels;
  };
  const auto drawnFresh = [&](float t) {
    TurnAway(whole, wholeTarget);
    return frame(whole, wholeTarget, t);
  };
  int severalParts = 0;
  for (int i = 0; i < 12; ++i) {
    const float t = 0.3f * static_cast<float>(i);
    const auto expected = drawnFresh(t);
    ASSERT_EQ(frame(renderer_, target_, t), expected) << "frame " << i;
    if (renderer_.Stats().redrawnParts > 1) ++severalParts;
  }
  EXPECT_GE(severalParts, 3);
}

// Batches after the first start past its particles; a square fills its corners, a disc leaves
// them out.
TEST_F(RendererTest, EachParticleBatchShowsItsOwnParticlesInItsShape) {
  settings_.light.shadows = false;
  const Vector3 left(-4.0f, 2.0f, 0.0f), right(4.0f, 2.0f, 0.0f);
  const ParticleInstance reds[2] = {{left, 3.0f, Vector4(1.0f, 0.0f, 0.0f, 1.0f)}, {left, 3.0f, Vector4(1.0f, 0.0f, 0.0f, 1.0f)}};
  const ParticleInstance blue{right, 3.0f, Vector4(0.0f, 0.0f, 1.0f, 1.0f)};
  renderer_.BeginFrame(settings_, kSize, kSize);
  renderer_.DrawMesh(cache_.Get(ground_), 0, groundMaterial_, Matrix4x4(1.0f));
  renderer_.DrawParticles(reds, ParticleBlend::Alpha, ParticleShape::Square);
  renderer_.DrawParticles(std::span<const ParticleInstance>(&blue, 1), ParticleBlend::Alpha, ParticleShape::Disc);
  renderer_.EndFrame(target_);
  std::vector<std::uint8_t> pixels;
  target_.ReadPixels(pixels);
  const Matrix4x4 viewProjection =
      Renderer::ProjectionMatrix(settings_.camera, 1.0f) * Renderer::ViewMatrix(settings_.camera);
  const auto pixelAt = [&](const Vector3& world) {
    const Vector4 clip = viewProjection * Vector4(world, 1.0f);
    const Vector2 ndc = Vector2(clip) / clip.w;
    return At(pixels, static_cast<int>((ndc.x * 0.5f + 0.5f) * kSize), static_cast<int>((0.5f - ndc.y * 0.5f) * kSize));
  };
  // Just inside a corner of the billboard (it faces the camera: its sides run along the
  // camera's right and up).
  const Vector3 corner = (settings_.camera.rotation * kRight + settings_.camera.rotation * kUp) * 1.3f;
  const Rgb redMiddle = pixelAt(left), redCorner = pixelAt(left + corner);
  const Rgb blueMiddle = pixelAt(right), blueCorner = pixelAt(right + corner);
  EXPECT_GT(redMiddle.r, 200);
  EXPECT_LT(redMiddle.b, 40);
  EXPECT_GT(redCorner.r, 200);
  EXPECT_GT(blueMiddle.b, 200);
  EXPECT_LT(blueMiddle.r, 40);
  EXPECT_LT(blueCorner.b, blueCorner.g + 40) << "the disc leaves its corners to the ground";
}

// A trail of particles from near the eye to far away, fading each frame, marks where its
// particles are, not the box round them all: most of the image between them is left, and the
// two ends are drawn as parts of their own. The far puff sinks into the ground at its far edge,
// so the second part must hide what lies behind as the first does.
TEST_F(RendererTest, AParticleTrailMarksWhereItsParticlesAreNotTheBoxRoundThem) {
  settings_.light.shadows = false;
  Renderer whole;
  RenderTarget wholeTarget;
  ASSERT_NO_FATAL_FAILURE(StartDrawingWhole(whole, wholeTarget));
  const auto frame = [&](Renderer& renderer, RenderTarget& target, float fade) {
    renderer.BeginFrame(settings_, kSize, kSize);
    renderer.DrawMesh(cache_.Get(ground_), 0, groundMaterial_, Matrix4x4(1.0f));
    const ParticleInstance trail[2] = {{Vector3(-4.0f, 4.0f, -8.0f), 0.6f, Vector4(0.8f, 0.8f, 0.8f, fade)},
                                       {Vector3(12.0f, 1.5f, 16.0f), 4.0f, Vector4(0.8f, 0.8f, 0.8f, fade)}};
    renderer.DrawParticles(trail, ParticleBlend::Alpha, ParticleShape::Disc);
    renderer.EndFrame(target);
    std::vector<std::uint8_t> pixels;
    target.ReadPixels(pixels);
    return pixels;
  };
  for (int i = 0; i < 8; ++i) {
    const float fade = 0.9f - 0.1f * static_cast<float>(i);
    const auto got = frame(renderer_, target_, fade), want = frame(whole, wholeTarget, fade);
    ASSERT_EQ(got, want) << "frame " << i;
  }
  EXPECT_EQ(renderer_.Stats().redrawnParts, 2);
  EXPECT_GT(renderer_.Stats().redrawnPixels, 0);
  EXPECT_LT(renderer_.Stats().redrawnPixels, kSize * kSize / 8);
}

// Turning the camera moves the middle of the shadow area; while the square fitted before still
// holds every caster the map is kept (and the image drawn in part), and its shadow falls where a
// fresh fit puts it. A turn too far fits it afresh.
TEST_F(RendererTest, ATurnOfTheCameraKeepsTheShadowMapWhileItsSquareHoldsTheCasters) {
  groundMaterial_.castsShadows = false;  // the square is fitted to the box alone
  const Vector3 boxAt(0.0f, 2.0f, 0.0f);
  const auto frame = [&](Renderer& renderer) {
    return RenderBoxAt(renderer, target_, cache_, settings_, ground_, box_, groundMaterial_, boxMaterial_, boxAt);
  };
  frame(renderer_);
  frame(renderer_);
  ASSERT_TRUE(renderer_.Stats().shadowMapReused);
  settings_.camera.rotation = Euler(Vector3(25.0f, 4.0f, 0.0f));
  settings_.shadowCenter = Vector3(1.5f, 0.0f, 0.5f);
  const auto turned = frame(renderer_);
  EXPECT_TRUE(renderer_.Stats().shadowMapReused) << "the box stays inside the square";

  Renderer fresh;
  std::string error;
  ASSERT_TRUE(fresh.Initialize(error, 512)) << error;
  const auto unshadowed = [&] {
    settings_.light.shadows = false;
    const auto image = frame(fresh);
    settings_.light.shadows = true;
    return image;
  }();
  const auto fitted = frame(fresh);
  int shadowed = 0, disagree = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool darkKept = At(turned, x, y).Sum() + 40 < At(unshadowed, x, y).Sum();
      const bool darkFresh = At(fitted, x, y).Sum() + 40 < At(unshadowed, x, y).Sum();
      shadowed += darkFresh ? 1 : 0;
      disagree += darkKept != darkFresh ? 1 : 0;
    }
  EXPECT_GT(shadowed, 30);
  EXPECT_LE(disagree, shadowed / 10) << "the kept map's shadow is where a fresh one falls";

  settings_.shadowCenter = Vector3(12.0f, 0.0f, 4.0f);  // half the shadow radius and more away
  frame(renderer_);
  EXPECT_FALSE(renderer_.Stats().shadowMapReused) << "fitted afresh";
}

TEST_F(RendererTest, EachPassDrawsOnlyTheInstancesItCanSee) {
  const struct {
    const char* where;
    Vector3 boxAt;
    int drawn, shadowed;
  } cases[] = {
      {"in view", {0.0f, 2.0f, 0.0f}, 2, 2},
      {"behind the camera, inside the shadow area", {0.0f, 2.0f, -19.0f}, 1, 2},
      {"far off to the side", {200.0f, 2.0f, 0.0f}, 1, 1},
  };
  for (const auto& c : cases) {
    RenderBoxAt(renderer_, target_, cache_, settings_, ground_, box_, groundMaterial_, boxMaterial_, c.boxAt);
    EXPECT_EQ(renderer_.Stats().drawnInstances, c.drawn) << c.where;
    EXPECT_EQ(renderer_.Stats().shadowInstances, c.shadowed) << c.where;
  }
}

// The sky is shaded only down to where its gradient reaches the plain ground colour; the clear
// gives that colour below. Whatever the pitch there is no seam between the two.
TEST_F(RendererTest, TheSkyFadesIntoItsGroundColourWithoutASeamAtAnyPitch) {
  const struct {
    float pitch;  // degrees down
    bool skyShaded;
  } cases[] = {{-20.0f, true}, {0.0f, true}, {30.0f, true}, {45.0f, false}, {85.0f, false}};
  constexpr int kWidth = 48, kHeight = 480;  // tall, as a phone's screen
  RenderTarget tall;
  tall.Resize(kWidth, kHeight);
  const Vector3 ground = settings_.environment.groundColor;
  for (const auto& c : cases) {
    settings_.camera.rotation = Euler(Vector3(c.pitch, 15.0f, 0.0f));
    renderer_.BeginFrame(settings_, kWidth, kHeight);
    renderer_.EndFrame(tall);
    std::vector<std::uint8_t> pixels;
    tall.ReadPixels(pixels);
    EXPECT_EQ(renderer_.Stats().passes[static_cast<size_t>(RenderPass::Sky)].drawCalls, c.skyShaded ? 1 : 0)
        << c.pitch;
    const auto at = [&pixels](int x, int y) {
      const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
      return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    int largestStep = 0;
    for (int x = 0; x < kWidth; x += 8)
      for (int y = 1; y < kHeight; ++y) {
        const Rgb above = at(x, y - 1), here = at(x, y);
        largestStep = std::max({largestStep, std::abs(above.r - here.r), std::abs(above.g - here.g),
                                std::abs(above.b - here.b)});
      }
    EXPECT_LE(largestStep, 4) << "pitch " << c.pitch;
    const Rgb bottom = at(kWidth / 2, kHeight - 1);
    if (c.pitch >= 30.0f) {
      EXPECT_NEAR(bottom.r, ground.r * 255.0f, 1.0f) << c.pitch;
      EXPECT_NEAR(bottom.g, ground.g * 255.0f, 1.0f) << c.pitch;
    }
  }
}

// A still camera draws its sky once into an image that every frame's parts start from; the
// image must give the pixels the sky pass gives, and be drawn again when the sky changes.
TEST_F(RendererTest, AStillCameraStartsEachFrameFromOneImageOfItsSky) {
  Renderer whole;
  RenderTarget wholeTarget;
  ASSERT_NO_FATAL_FAILURE(StartDrawingWhole(whole, wholeTarget));
  renderer_.SetPartialRedraw(false);  // every frame drawn whole, so every frame needs the sky
  settings_.camera.rotation = Euler(Vector3(5.0f, 10.0f, 0.0f));  // half sky, half ground
  const auto skyDraws = [this] { return renderer_.Stats().passes[static_cast<size_t>(RenderPass::Sky)].drawCalls; };
  const auto drawnFresh = [&] {
    TurnAway(whole, wholeTarget);
    whole.BeginFrame(settings_, kSize, kSize);
    whole.DrawMesh(cache_.Get(ground_), 0, groundMaterial_, Matrix4x4(1.0f));
    whole.EndFrame(wholeTarget);
    std::vector<std::uint8_t> pixels;
    wholeTarget.ReadPixels(pixels);
    return pixels;
  };
  const auto scribble = [&] {  // a box filling the view, which every pixel of a frame must replace
    const Matrix4x4 wall = glm::scale(glm::translate(Matrix4x4(1.0f), Vector3(0.0f, 8.0f, 0.0f)), Vector3(10.0f));
    whole.BeginFrame(settings_, kSize, kSize);
    whole.DrawMesh(cache_.Get(box_), 0, boxMaterial_, wall);
    whole.EndFrame(target_);
  };
  const auto first = Render(false, true);
  EXPECT_EQ(skyDraws(), 1) << "a camera that just turned draws its sky in the sky pass";
  Render(false, true);
  scribble();
  EXPECT_EQ(Render(false, true), first) << "the copy of the image leaves the sky pass's pixels";
  EXPECT_EQ(skyDraws(), 0) << "the image is drawn once and copied after";

  settings_.environment.skyTop = Vector3(0.9f, 0.2f, 0.3f);
  settings_.environment.groundColor = Vector3(0.1f, 0.1f, 0.6f);
  const auto expected = drawnFresh();
  ASSERT_NE(expected, first);
  for (int frame = 0; frame < 3; ++frame) {
    scribble();
    EXPECT_EQ(Render(false, true), expected) << "frame " << frame << " of the new sky";
  }
}

TEST_F(RendererTest, ProfilingTimesEachPassAndCountsItsPixels) {
  for (const bool profiling : {false, true}) {
    renderer_.SetProfiling(profiling);
    settings_.light.direction = glm::normalize(Vector3(profiling ? 0.3f : -0.4f, -1.0f, 0.5f));  // a new map
    Render(true, true);
    const auto pass = [this](RenderPass which) { return renderer_.Stats().passes[static_cast<size_t>(which)]; };
    const PassStats opaque = pass(RenderPass::Opaque), sky = pass(RenderPass::Sky), shadow = pass(RenderPass::Shadow);
    EXPECT_EQ(opaque.drawCalls, 2) << profiling;
    EXPECT_EQ(opaque.primitives, 2 + 12) << "the ground's quad and the box";
    EXPECT_EQ(shadow.drawCalls, 2);
    EXPECT_EQ(sky.drawCalls, 1);
    if (!profiling) {
      EXPECT_EQ(opaque.samples + sky.samples, 0) << "pixels are counted only when profiling";
      EXPECT_EQ(opaque.milliseconds, 0.0);
      continue;
    }
    // Every pixel is ground, box or sky; the box may cover ground drawn before it.
    EXPECT_GT(sky.samples, 0);
    EXPECT_GE(opaque.samples + sky.samples, kSize * kSize);
    EXPECT_LT(opaque.samples + sky.samples, 2 * kSize * kSize);
    EXPECT_GT(shadow.samples, 0) << "the box's depth goes into the map";
    EXPECT_GT(opaque.milliseconds, 0.0);
  }
  Render(true, true);
  EXPECT_EQ(renderer_.Stats().passes[static_cast<size_t>(RenderPass::Shadow)].drawCalls, 0) << "map kept";
}

TEST_F(RendererTest, OutOfRangeSubmeshAndEmptySubmeshDrawNothing) {
  renderer_.BeginFrame(settings_, kSize, kSize);
  renderer_.DrawMesh(cache_.Get(box_), 3, boxMaterial_, Matrix4x4(1.0f));
  renderer_.DrawMesh(cache_.Get(box_), -1, boxMaterial_, Matrix4x4(1.0f));
  renderer_.EndFrame(target_);
  EXPECT_EQ(renderer_.Stats().meshDraws, 0);
}

}  // namespace
}  // namespace platform
