/*
 * Turns swept seconds into a needle position, the position into a segment and the segment into a
 * multiplier. Update() adds time until the wheel reports the reward as taken from here, and
 * Point() moves the needle and passes on changes of multiplier.
 */
#include "content/MultiplierBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Time.h"

namespace game::content {

namespace {

// 0 at the left end, 1 at the right, back to 0 after two passes.
float NeedlePosition(float seconds, float sweepSeconds) {
  if (sweepSeconds <= 0.0f) return 0.0f;
  // At 1.4 seconds a pass, 2.1 seconds are 1.5 passes, which fold back to 0.5: the middle segment,
  // x5.
  const float passes = std::fmod(std::max(0.0f, seconds) / sweepSeconds, 2.0f);
  return passes <= 1.0f ? passes : 2.0f - passes;
}

// Position 1 gives 7, one past the last segment, hence the clamp.
int SegmentAt(float position) {
  return std::clamp(static_cast<int>(position * MultiplierBar::kSegmentCount), 0, MultiplierBar::kSegmentCount - 1);
}

}  // namespace

int MultiplierBar::MultiplierAt(float seconds, float sweepSeconds) {
  return kSegments[SegmentAt(NeedlePosition(seconds, sweepSeconds))];
}

void MultiplierBar::OnEnable() {
  sweptSeconds_ = 0.0f;
  // No segment holds 0, so Point() makes an offer on every enable, even if x2 was the last one.
  offered_ = 0;
  Point();
}

void MultiplierBar::Update() {
  const RVWheel* wheel = Wheel.Get();
  if (wheel == nullptr || wheel->rewardedFromHere()) return;
  sweptSeconds_ += platform::Time::deltaTime;
  Point();
}

void MultiplierBar::Point() {
  RVWheel* wheel = Wheel.Get();
  if (wheel == nullptr) return;
  const float position = NeedlePosition(sweptSeconds_, SweepSeconds);
  if (platform::RectTransform* needle = Needle.Get()) needle->anchoredPosition.x = (position - 0.5f) * BarWidth;
  const int multiplier = kSegments[SegmentAt(position)];
  if (multiplier == offered_) return;
  offered_ = multiplier;
  wheel->CallOperation("ShowX" + std::to_string(multiplier));
}

void MultiplierBar::Visit(platform::Visitor& v) {
  v.Field("Wheel", Wheel);
  v.Field("Needle", Needle);
  v.Field("SweepSeconds", SweepSeconds);
  v.Field("BarWidth", BarWidth);
}

}  // namespace game::content
