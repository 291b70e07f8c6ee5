#pragma once
// A booster offer during a level: a button whose bar drains over 500 physics steps (10 s of
// game time), after which the offer is gone. Taking it asks for a rewarded ad with the booster's
// key and hides the button at once, whether an ad then shows or not; the ad controller's
// dispatch grants the booster through the shared game state. The game manager decides when each
// booster button is shown. With several booster flags set, the caption and the key are those of
// the last one set in the order rapid fire, plus five, split, cluster.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {

class SideReward : public platform::Behaviour {
 public:
  static constexpr float kDrainPerStep = 0.002f;  ///< of a full bar, per physics step

  bool isRapidButton = true;
  bool isPlus5Button = false;
  bool isSplitRocket = false;
  bool isClusterRocket = false;
  platform::Ref<platform::TextLabel> ButtonNameText;
  platform::Ref<platform::Image> FilledImage;  ///< fill amount: the offer's time left, 0 to 1

  void Start() override;
  void FixedUpdate() override;
  void TakeThisReward();

  void Visit(platform::Visitor& v) override;

 private:
  void Request(const char* rewardKey);
};

}  // namespace game
