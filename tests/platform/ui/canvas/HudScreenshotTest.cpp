// A whole frame off-screen: sky, ground, lit boxes with shadows and a HUD label, written as a
// PNG the way `--screenshot` does it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <glm/gtc/matrix_transform.hpp>
#include <stb_image.h>

#include "platform/core/testing/SceneTest.h"
#include "platform/core/testing/TempFolder.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiOverlay.h"

// LeakSanitizer looks for a function of exactly this name when a program is built with it, hence
// the C linkage. Each line it returns hides leaks whose call stack matches that text; here these
// are graphics driver libraries, whose allocations would otherwise fail the run.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa\nleak:swrast_dri\nleak:libLLVM\nleak:libgallium\nleak:libglapi\n"
         "leak:libEGL.so\nleak:libdrm\n";
}

namespace platform {
namespace {

// Builds the same scene for each test and draws it off-screen at 540 x 960. Tests change the scene
// or the label, call RenderFrame and compare pixels; ReadPixels gives the frame drawn last, so a
// changed text shows only after another RenderFrame.
class HudScreenshotTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    std::string error;
    render_ = RenderSystem::CreateHeadless(540, 960, error);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the render
    // system without checking it again.
    ASSERT_NE(render_, nullptr) << error;
    ASSERT_TRUE(overlay_.Initialize(error)) << error;
    render_->renderer().AddOverlay(&overlay_);

    GameObject* camera = Make("Main Camera");
    camera->AddComponent<Camera>();
    camera->transform()->SetPosition({0.0f, 12.0f, -22.0f});
    camera->transform()->SetRotation(Euler({25.0f, 0.0f, 0.0f}));
    GameObject* sun = Make("Sun");
    sun->AddComponent<Light>();
    sun->transform()->SetRotation(Euler({50.0f, -30.0f, 0.0f}));
    AddMesh("Ground", primitives::Plane(200.0f), {0.45f, 0.65f, 0.35f, 1.0f}, {0, 0, 0});
    auto box = primitives::Box({3.0f, 6.0f, 3.0f});
    // The boxes stand at x = -8, -4, 0, 4 and 8, each one unit further back than the last. They
    // are 3 wide, which leaves gaps of 1, and 6 high, so a centre at y = 3 puts them on the
    // ground. They share one mesh but get a material each.
    for (int i = 0; i < 5; ++i)
      AddMesh("Building", box, {0.85f, 0.55f, 0.4f, 1.0f}, {-8.0f + 4.0f * i, 3.0f, 6.0f + i});

    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* labelObject = Make("LevelText", canvas);
    auto* rect = labelObject->AddComponent<RectTransform>();
    // Hangs from the middle of the top edge. At the scale of 0.5 its 800 x 120 units become 400 x
    // 60 pixels, 30 pixels below the top of the frame.
    rect->Anchor({0.5f, 1.0f});
    rect->anchoredPosition = {0.0f, -60.0f};
    rect->sizeDelta = {800.0f, 120.0f};
    label_ = labelObject->AddComponent<TextLabel>();
    label_->fontSize = 96.0f;
    label_->text = "LEVEL 1";
  }

  void TearDown() override {
    // The renderer was given a pointer to overlay_, which lives until the fixture is destroyed.
    // Releasing the renderer here means that the pointer is never left without its target, and
    // that drawing ends before the scene is taken down.
    render_.reset();
    SceneTest::TearDown();
  }

  void AddMesh(std::string_view name, std::shared_ptr<Mesh> mesh, const Vector4& color, const Vector3& at) {
    GameObject* object = Make(name);
    object->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial(std::string(name), color));
    object->transform()->SetPosition(at);
  }

  // Pixels of the label's rect in the last frame (top row first, as the image file has them).
  std::vector<std::uint8_t> LabelPixels() {
    std::vector<std::uint8_t> rgba;
    render_->ReadPixels(rgba);
    const UiRect r = label_->GetComponent<RectTransform>()->screenRect();
    std::vector<std::uint8_t> out;
    // Screen rects count y from the bottom and the pixels from the top row, so y is flipped: the
    // label's range of 870 to 930 becomes rows 30 to 89. At four bytes a pixel that gives 400 x 60
    // x 4 = 96,000 bytes.
    for (int y = 960 - static_cast<int>(r.max.y); y < 960 - static_cast<int>(r.min.y); ++y)
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
        for (int c = 0; c < 4; ++c) out.push_back(rgba[(static_cast<size_t>(y) * 540 + x) * 4 + c]);
    return out;
  }

  std::unique_ptr<RenderSystem> render_;
  UiOverlay overlay_;
  TextLabel* label_ = nullptr;
};

TEST_F(HudScreenshotTest, TheScreenshotShowsSkyGroundShadedBoxesAndTheHud) {
  Step(2);
  render_->RenderFrame();
  const testing::TempFolder folder("hud-shot");
  const std::string path = folder.File("hud_shot.png");
  std::string error;
  ASSERT_TRUE(render_->SaveScreenshot(path, error)) << error;
  EXPECT_GT(std::filesystem::file_size(path), 10'000u);

  int width = 0, height = 0, channels = 0;
  // The last argument asks for three channels whatever the file holds, and the step of 3 in the
  // lookup below relies on it. The variable channels receives the file's own count.
  stbi_uc* image = stbi_load(path.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(width, 540);
  EXPECT_EQ(height, 960);
  const auto at = [&](int x, int y) {
    const stbi_uc* p = image + (static_cast<size_t>(y) * width + x) * 3;
    return Vector3(p[0], p[1], p[2]);
  };
  const Vector3 sky = at(20, 20), ground = at(270, 940);
  EXPECT_GT(sky.b, sky.r) << "blue sky at the top";
  EXPECT_GT(ground.g, ground.b) << "green ground at the bottom";
  // Counts changes from one sample to the next and not separate colours, so a colour that returns
  // counts again. A step of 7 takes 78 x 138 = 10,764 samples.
  int distinct = 0;
  Vector3 previous(-1.0f);
  for (int y = 0; y < height; y += 7)
    for (int x = 0; x < width; x += 7)
      if (at(x, y) != previous) {
        ++distinct;
        previous = at(x, y);
      }
  EXPECT_GT(distinct, 500) << "not one flat colour";
  stbi_image_free(image);
}

// A filled panel is drawn in its colour alone and the label on it still reads its glyphs, though
// both come in one draw command of the font atlas.
TEST_F(HudScreenshotTest, AFilledPanelShowsItsColourAndTheLabelOnItItsGlyphs) {
  // The label's parent is the canvas, so the panel becomes its sibling there. New children come
  // last and would be drawn over the label, which is why the order is changed next.
  GameObject* panel = Make("Panel", label_->gameObject()->transform()->parent()->gameObject());
  panel->transform()->SetAsFirstSibling();  // under the label
  auto* rect = panel->AddComponent<RectTransform>();
  rect->Anchor({0.5f, 1.0f});
  rect->anchoredPosition = {0.0f, -60.0f};
  rect->sizeDelta = {900.0f, 300.0f};
  panel->AddComponent<Image>()->color = {0.2f, 0.4f, 0.8f, 1.0f};
  Step();
  render_->RenderFrame();
  // The panel covers 450 x 150 pixels, with y from 780 to 930. The row tested is 960 - 780 - 4 =
  // 176, well below the label, which ends at row 89.
  const UiRect r = rect->screenRect();
  std::vector<std::uint8_t> rgba;
  render_->ReadPixels(rgba);
  const auto at = [&rgba](int x, int y) { return &rgba[(static_cast<size_t>(y) * 540 + x) * 4]; };
  // A row near the panel's bottom edge, below the label's text.
  const int row = 960 - static_cast<int>(r.min.y) - 4;
  for (int x = static_cast<int>(r.min.x) + 4; x < static_cast<int>(r.max.x) - 4; x += 7) {
    const std::uint8_t* pixel = at(x, row);
    // The panel's colour times 255: 0.2 gives 51, 0.4 gives 102 and 0.8 gives 204. One step either
    // way is left for rounding, and the margin of 4 pixels keeps the samples off the panel's
    // edges.
    EXPECT_NEAR(pixel[0], 51, 1) << x;
    EXPECT_NEAR(pixel[1], 102, 1) << x;
    EXPECT_NEAR(pixel[2], 204, 1) << x;
  }
  const std::vector<std::uint8_t> label = LabelPixels();
  size_t light = 0;  // white glyph pixels over the blue panel
  std::set<std::uint32_t> colours;  // glyphs have soft edges, filled quads would not
  for (size_t i = 0; i + 3 < label.size(); i += 4) {
    // The panel has 51 in red and 102 in green, so two values above 200 can come only from the
    // text.
    light += label[i] > 200 && label[i + 1] > 200;
    colours.insert(static_cast<std::uint32_t>(label[i] << 16 | label[i + 1] << 8 | label[i + 2]));
  }
  EXPECT_GT(light, 1000u);
  EXPECT_GT(colours.size(), 40u) << "glyph edges blend into the panel";
}

TEST_F(HudScreenshotTest, TheHudLabelsPixelsChangeWithItsText) {
  Step();
  render_->RenderFrame();
  const std::vector<std::uint8_t> before = LabelPixels();
  render_->RenderFrame();
  EXPECT_EQ(LabelPixels(), before) << "the same text draws the same pixels";
  // No Step follows, so the drawing itself must pick up the new text.
  label_->text = "LEVEL 27";
  render_->RenderFrame();
  const std::vector<std::uint8_t> after = LabelPixels();
  // The label's rect is fixed and does not grow with its text, so both copies have the same length
  // and can be compared byte by byte.
  ASSERT_EQ(after.size(), before.size());
  size_t changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
  EXPECT_GT(changed, 200u);
  label_->text.clear();
  render_->RenderFrame();
  const std::vector<std::uint8_t> empty = LabelPixels();
  bool anyWhite = false;
  for (size_t i = 0; i + 2 < empty.size(); i += 4)
    anyWhite |= empty[i] > 250 && empty[i + 1] > 250 && empty[i + 2] > 250;
  EXPECT_FALSE(anyWhite) << "no text, no white glyph pixels";
}

// A frame drawn in part (a label's new text, a building that moved) is the frame drawn whole.
TEST_F(HudScreenshotTest, AFrameDrawnOnlyWhereTheHudOrTheSceneChangedIsTheWholeFrame) {
  Step();
  for (int still = 0; still < 4; ++still) render_->RenderFrame();  // past the first whole frames
  // With nothing changed the redrawn area must have shrunk to nothing. The areas measured below
  // mean something only from that starting point.
  ASSERT_TRUE(render_->renderer().Stats().redrawn.Empty());
  Renderer& renderer = render_->renderer();
  // Draws the pending change in part, then the same scene again in full, and expects equal pixels.
  // The redrawn area is copied before the second frame replaces it in the stats, and partial
  // drawing is switched on again for the next call.
  const auto partThenWhole = [&] {
    render_->RenderFrame();
    std::vector<std::uint8_t> part, whole;
    const ScreenRect redrawn = renderer.Stats().redrawn;
    render_->ReadPixels(part);
    renderer.SetPartialRedraw(false);
    render_->RenderFrame();
    render_->ReadPixels(whole);
    renderer.SetPartialRedraw(true);
    EXPECT_EQ(part, whole);
    return redrawn;
  };
  label_->text = "LEVEL 27";
  const ScreenRect text = partThenWhole();
  const UiRect labelRect = label_->GetComponent<RectTransform>()->screenRect();
  // The label is 400 x 60 pixels; 4 pixels of slack on each axis allow 404 x 64 = 25,856.
  EXPECT_LE(text.Area(), static_cast<long long>((labelRect.max.x - labelRect.min.x + 4) * (labelRect.max.y - labelRect.min.y + 4)))
      << "no more than the label";
  // The five boxes share this name. Whichever one is found, none starts at this position, so the
  // picture changes.
  GameObject::Find("Building")->transform()->SetPosition({-8.0f, 3.0f, 3.0f});
  label_->text = "LEVEL 3";
  const ScreenRect both = partThenWhole();
  EXPECT_GT(both.Area(), text.Area());
  // Two changes in different places must still cost less than the whole frame of 518,400 pixels.
  EXPECT_LT(both.Area(), 540LL * 960LL);
}

TEST_F(HudScreenshotTest, TheInspectorDrawsOverTheFrameWithInactiveAndPersistentRoots) {
  Make("Spawner")->SetActive(false);  // no renderer or canvas: only a root listing finds it
  DontDestroyOnLoad(Make("AdsManager"));
  Step();
  render_->RenderFrame();
  std::vector<std::uint8_t> without;
  render_->ReadPixels(without);
  overlay_.inspectorOpen = true;
  render_->RenderFrame();
  render_->RenderFrame();  // ImGui lays a new window out over two frames
  std::vector<std::uint8_t> with;
  render_->ReadPixels(with);
  ASSERT_EQ(with.size(), without.size());
  // The window opens at (8, 8) with a size of 360 x 520 pixels.
  int changed = 0;
  // The samples lie well inside the window, on a grid of 120 x 83 = 9,960 points. Comparing the
  // red value is enough, and more than half of the points have to change.
  for (int y = 20; y < 500; y += 4)
    for (int x = 20; x < 350; x += 4) {
      const size_t i = (static_cast<size_t>(y) * 540 + x) * 4;
      changed += with[i] != without[i];
    }
  EXPECT_GT(changed, 5000);
}

}  // namespace
}  // namespace platform
