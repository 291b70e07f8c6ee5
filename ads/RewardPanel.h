#pragma once
// Fills the texts of a result panel when it starts: the mission message and the continue
// button's caption of the win or lose panel, and the coin reward ("+125").

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/TextLabel.h"

namespace game {

class RewardPanel : public platform::Behaviour {
 public:
  bool isGameLostScreen = false;
  platform::Ref<platform::TextLabel> MissionMessage;
  platform::Ref<platform::TextLabel> ContinueButtonText;
  platform::Ref<platform::TextLabel> CoinRewardText;

  void Start() override;

  void Visit(platform::Visitor& v) override {
    v.Field("isGameLostScreen", isGameLostScreen);
    v.Field("MissionMessage", MissionMessage);
    v.Field("ContinueButtonText", ContinueButtonText);
    v.Field("CoinRewardText", CoinRewardText);
  }
};

}  // namespace game
