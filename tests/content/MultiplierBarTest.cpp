// The result panel's multiplier bar: the needle's sweep decides the multiplier on offer, the
// take button reads the same, and the needle stops once the offer is taken.

#include "content/MultiplierBar.h"

#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/ui/TextLabel.h"

namespace game::content {
namespace {

class MultiplierBarTest : public platform::testing::SceneTest {};

TEST_F(MultiplierBarTest, TheNeedleSweepsOverTwoToFiveAndBack) {
  // One pass takes 1.4 s here and is cut into seven equal segments of 0.2 s. The cases sample
  // mostly at mid-segment, so rounding can't push a sample over an edge. For example 1.5 segments
  // is 0.3 s and reads 3. Times past one sweep cover the way back: sweep plus 3.5 segments, 2.1 s,
  // is the middle again and reads 5.
  const float sweep = 1.4f, segment = sweep / 7.0f;
  const struct {
    float at;
    int multiplier;
  } cases[] = {{0.0f, 2},           {1.5f * segment, 3}, {2.5f * segment, 4}, {3.5f * segment, 5},
               {6.5f * segment, 2}, {sweep + 0.5f * segment, 2}, {sweep + 3.5f * segment, 5},
               {2.0f * sweep + 1.5f * segment, 3}};
  for (const auto& c : cases) EXPECT_EQ(MultiplierBar::MultiplierAt(c.at, sweep), c.multiplier) << c.at;
}

TEST_F(MultiplierBarTest, TheTakeButtonReadsWhatTheNeedlePointsAtUntilTheOfferIsTaken) {
  GameManager::RewardCoins = 50.0f;
  platform::GameObject* panel = Make("Panel");
  // The panel stays inactive until the wheel and needle are set, so the bar has both when it is
  // switched on. The checks right after that run before any frame has been stepped.
  panel->SetActive(false);
  auto* amount = Make("Amount", panel)->AddComponent<platform::TextLabel>();
  auto* wheel = Make("Wheel", panel)->AddComponent<RVWheel>();
  wheel->ButtonTextAmount = amount;
  auto* needle = Make("Needle", panel)->AddComponent<platform::RectTransform>();
  auto* bar = Make("Bar", panel)->AddComponent<MultiplierBar>();
  bar->Wheel = wheel;
  bar->Needle = needle;
  panel->SetActive(true);
  EXPECT_EQ(amount->text, "+100") << "x2 as the panel opens";
  EXPECT_FLOAT_EQ(needle->anchoredPosition.x, -420.0f);
  float t = 0.0f;
  // The time limit ends the loop if 5 never comes up; the checks below then fail instead of the
  // test hanging.
  while (RVWheel::TimesFinal != 5 && t < 2.0f) {
    Step();
    t += kFrame;
  }
  EXPECT_EQ(amount->text, "+250");
  EXPECT_NEAR(t, 0.6f, 0.05f) << "x5 from three sevenths of a pass";
  // The needle travels 840 units from -420, so a segment is 120 wide and the middle one begins at
  // -60. The tolerance is 72.
  EXPECT_NEAR(needle->anchoredPosition.x, 0.0f - 0.5f * 840.0f / 7.0f, 840.0f / 7.0f * 0.6f);

  wheel->TakeThisRewardOffer();
  const float stoppedAt = needle->anchoredPosition.x;
  Step(60);
  EXPECT_EQ(RVWheel::TimesFinal, 5);
  EXPECT_FLOAT_EQ(needle->anchoredPosition.x, stoppedAt);
  EXPECT_FLOAT_EQ(wheel->ReadyAmount, 250.0f);
}

}  // namespace
}  // namespace game::content
