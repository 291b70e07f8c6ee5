// Pictures of one blast in the test town, drawn off-screen at 540 x 960: before the shot lands,
// 0.5 s after (fire, pieces flying, soldiers thrown) and 3 s after (a heap of pieces, ragdolls
// down, the crack on the ground). Set TB_TOWN_SHOTS to a folder to keep the three PNGs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/testing/TempFolder.h"
#include "platform/render/GroundDecal.h"
#include "platform/render/RenderSystem.h"
#include "tests/content/TownPlay.h"

namespace game {
namespace {

class TownBlastScreenshotTest : public testing::TownPlayTest {
 protected:
  /// Share of pixels that differ clearly between two frames.
  static float Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int changed = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
      const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
      changed += d > 40 ? 1 : 0;
    }
    return static_cast<float>(changed) / static_cast<float>(a.size() / 4);
  }
};

TEST_F(TownBlastScreenshotTest, BeforeHalfASecondAfterAndThreeSecondsAfterABlast) {
  std::string error;
  std::unique_ptr<platform::RenderSystem> render = platform::RenderSystem::CreateHeadless(540, 960, error);
  ASSERT_NE(render, nullptr) << error;
  platform::testing::TempFolder scratch("town-shots");
  const char* keep = std::getenv("TB_TOWN_SHOTS");
  std::vector<std::vector<std::uint8_t>> frames;
  auto shoot = [&](const char* name) {
    render->RenderFrame();
    frames.emplace_back();
    render->ReadPixels(frames.back());
    ASSERT_TRUE(render->SaveScreenshot(keep != nullptr ? std::string(keep) + "/" + name : scratch.File(name), error)) << error;
  };

  // The middle group with its barrels, beside the house on the right.
  ASSERT_TRUE(Aim({2.0f, 117.0f, 47.0f}, 1.0f));
  input.Release();
  Step();
  for (int i = 0; i < 50 && ShootController::RocketInPlay; ++i) Step();
  shoot("1-before.png");
  for (int i = 0; i < 300 && ShootController::RocketInPlay; ++i) Step();
  StepSeconds(0.5f);
  shoot("2-after-0.5s.png");
  StepSeconds(2.5f);
  shoot("3-after-3s.png");

  EXPECT_GE(Logged("soldier killed"), 3);
  EXPECT_GE(Logged("barrel lit"), 3);
  EXPECT_FALSE(platform::GroundDecal::Active().empty()) << "the crack lies on the ground";
  EXPECT_GT(Changed(frames[0], frames[1]), 0.01f) << "the blast shows";
  EXPECT_GT(Changed(frames[1], frames[2]), 0.005f) << "and the scene moves on";
}

}  // namespace
}  // namespace game
