// The ad screens drawn off-screen over a small game frame, as a player would see them: the
// banner strip under the game's bottom button, an interstitial covering everything with its
// picture, "AD" and countdown, and a rewarded ad with its skip control. Set TB_AD_SHOTS to a
// folder to keep the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/testing/SceneTest.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiOverlay.h"
#include "platform/ui/UiSystem.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa\nleak:swrast_dri\nleak:libLLVM\nleak:libgallium\nleak:libglapi\n"
         "leak:libEGL.so\nleak:libdrm\n";
}

namespace platform {
namespace {

const std::string kKey = std::string(86, 'k');
const std::string kInter = "00000000000000a1";
const std::string kRewarded = "00000000000000b2";
const std::string kBanner = "00000000000000c3";

struct Rgb {
  int r, g, b;
};

class AdScreensShotTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    std::string error;
    render_ = RenderSystem::CreateHeadless(540, 960, error);
    ASSERT_NE(render_, nullptr) << error;
    ASSERT_TRUE(overlay_.Initialize(error)) << error;
    render_->renderer().AddOverlay(&overlay_);
    Engine::AddService<UiSystem>();
    Make("Main Camera")->AddComponent<Camera>();
    // The game's own HUD: a red button pinned to the bottom of the screen.
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* button = Make("BottomButton", canvas);
    auto* rect = button->AddComponent<RectTransform>();
    rect->Anchor({0.5f, 0.0f});
    rect->sizeDelta = {600.0f, 140.0f};
    button->AddComponent<Image>()->color = {0.9f, 0.1f, 0.1f, 1.0f};

    AdSettings settings;
    settings.loadDelaySeconds = 0.2f;
    settings.fillRate = 1.0f;
    settings.displayFailureRate = 0.0f;
    settings.countdownSeconds = 5.0f;
    AdMediation::Configure(settings);
    AdMediation::SetSdkKey(kKey);
    AdMediation::InitializeSdk();
    StepSeconds(0.3f);
    ASSERT_TRUE(AdMediation::IsInitialized());
  }
  void TearDown() override {
    render_.reset();
    SceneTest::TearDown();
  }

  // Draws the frame and keeps its pixels (top row first); saved when TB_AD_SHOTS names a folder.
  void Shoot(const std::string& name) {
    render_->RenderFrame();
    render_->ReadPixels(pixels_);
    if (const char* dir = std::getenv("TB_AD_SHOTS"); dir != nullptr && *dir != '\0') {
      std::string error;
      EXPECT_TRUE(render_->SaveScreenshot(std::string(dir) + "/" + name + ".png", error)) << error;
    }
  }
  Rgb At(int x, int y) const {
    const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * 540 + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Share of the pixels of a rect (x0, y0 top left; x1, y1 exclusive) that pass `test`.
  template <class Test>
  float Share(int x0, int y0, int x1, int y1, Test test) const {
    int passed = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) passed += test(At(x, y)) ? 1 : 0;
    return static_cast<float>(passed) / static_cast<float>((x1 - x0) * (y1 - y0));
  }

  static bool Red(Rgb p) { return p.r > 180 && p.g < 80 && p.b < 80; }
  static bool White(Rgb p) { return p.r > 235 && p.g > 235 && p.b > 235; }
  static bool Yellow(Rgb p) { return p.r > 200 && p.g > 160 && p.b < 90; }
  static bool Dark(Rgb p) { return p.r < 40 && p.g < 40 && p.b < 50; }

  std::unique_ptr<RenderSystem> render_;
  UiOverlay overlay_;
  std::vector<std::uint8_t> pixels_;
};

TEST_F(AdScreensShotTest, TheBannerStripSitsUnderTheGamesBottomButton) {
  AdMediation::CreateBanner(kBanner, BannerPosition::BottomCenter);
  AdMediation::SetBannerBackgroundColor(kBanner, {1, 1, 1, 1});
  AdMediation::ShowBanner(kBanner);
  StepSeconds(0.4f);
  Shoot("banner");
  // The strip is 75 pixels high at 540 x 960; the button (70 high) stands right on top of it.
  EXPECT_GT(Share(0, 890, 20, 960, White), 0.95f) << "the strip's white margin at the left edge";
  EXPECT_GT(Share(120, 900, 420, 950, White), 0.0f);
  EXPECT_LT(Share(120, 900, 420, 950, White), 0.8f) << "an ad fills the middle of the strip";
  EXPECT_GT(Share(200, 815, 340, 880, Red), 0.95f) << "the game's button, lifted above the strip";
  EXPECT_EQ(Share(200, 890, 340, 960, Red), 0.0f) << "nothing of the game under the strip";
}

TEST_F(AdScreensShotTest, AnInterstitialCoversTheGameWithItsPictureBadgeAndCountdown) {
  AdMediation::LoadInterstitial(kInter);
  StepSeconds(0.3f);
  AdMediation::ShowInterstitial(kInter);
  StepSeconds(1.2f);
  ASSERT_NE(AdMediation::CurrentAd(), nullptr);
  Shoot("interstitial");
  EXPECT_EQ(Share(200, 815, 340, 880, Red), 0.0f) << "the game is covered";
  EXPECT_GT(Share(25, 25, 85, 58, Yellow), 0.5f) << "the AD badge at the top left";
  EXPECT_GT(Share(25, 25, 85, 58, Dark), 0.05f) << "with its dark letters";
  // The countdown: a dark disc with white digits at the top right (x 460..520, rows 20..80).
  EXPECT_GT(Share(478, 34, 502, 66, White), 0.05f) << "the seconds left";
  EXPECT_GT(Share(465, 25, 515, 75, Dark), 0.3f) << "on a dark disc";
  EXPECT_GT(Share(60, 250, 480, 800, [](Rgb p) { return !Dark(p); }), 0.9f) << "the picture fills the middle";
  std::vector<int> hues;
  for (int y = 250; y < 800; y += 50) hues.push_back(At(270, y).r * 65536 + At(270, y).g * 256 + At(270, y).b);
  std::sort(hues.begin(), hues.end());
  EXPECT_GT(std::unique(hues.begin(), hues.end()) - hues.begin(), 3) << "a picture, not a flat colour";

  StepSeconds(4.0f);
  Shoot("interstitial_end");
  EXPECT_LT(Share(465, 25, 515, 75, Dark), 0.05f) << "the countdown has gone";
  EXPECT_GT(Share(465, 25, 515, 75, White), 0.5f) << "the close control has come";
}

TEST_F(AdScreensShotTest, ARewardedAdShowsItsCountdownAndSkipControl) {
  AdMediation::LoadRewardedAd(kRewarded);
  StepSeconds(0.3f);
  AdMediation::ShowRewardedAd(kRewarded);
  StepSeconds(2.2f);
  ASSERT_NE(AdMediation::CurrentAd(), nullptr);
  EXPECT_EQ(AdMediation::CurrentAd()->SecondsLeft(), 3);
  Shoot("rewarded");
  EXPECT_GT(Share(25, 25, 85, 58, Yellow), 0.5f);
  EXPECT_GT(Share(478, 34, 502, 66, White), 0.05f) << "the seconds left";
  // The skip control: a white plate at the bottom centre (280 x 55 pixels, 30 above the edge).
  EXPECT_GT(Share(140, 880, 400, 925, White), 0.5f);
}

}  // namespace
}  // namespace platform
