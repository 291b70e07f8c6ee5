#pragma once
// The multiplier bar of a result panel: a needle sweeps to and fro over seven segments,
// x2 x3 x4 x5 x4 x3 x2, and puts the multiplier under it on offer (the wheel's ShowX2 to ShowX5,
// called by name) as it enters each segment, so the take button always reads what the needle
// points at. Once the offer has been taken the needle stops where it was. The sweep counts
// scaled game time, so an interstitial on screen holds it.

#include "ads/RVWheel.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

namespace game::content {

class MultiplierBar : public platform::Behaviour {
 public:
  static constexpr int kSegmentCount = 7;
  static constexpr int kSegments[kSegmentCount] = {2, 3, 4, 5, 4, 3, 2};

  platform::Ref<RVWheel> Wheel;
  platform::Ref<platform::RectTransform> Needle;  ///< moved along the bar
  float SweepSeconds = 1.4f;  ///< one pass from end to end: quick enough to tease, slow enough to aim
  float BarWidth = 840.0f;    ///< canvas units the needle travels

  /// The multiplier under the needle after `seconds` of sweeping.
  static int MultiplierAt(float seconds, float sweepSeconds);

  void OnEnable() override;
  void Update() override;

  void Visit(platform::Visitor& v) override;

 private:
  void Point();

  float sweptSeconds_ = 0.0f;
  int offered_ = 0;  ///< the multiplier last put on offer; 0 before the first
};

}  // namespace game::content
