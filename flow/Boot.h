#pragma once
// The boot scene's only component: brings up analytics (with the ad impression reports) and
// attribution, then loads the game scene half a second later. Every resume from the background
// reconnects attribution while it is alive.

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace game {

class Boot : public platform::Behaviour {
 public:
  static constexpr int kGameSceneBuildIndex = 1;
  static constexpr float kLoadDelaySeconds = 0.5f;

  void Start() override;
  void OnApplicationPause(bool paused) override;

  void AttributionConnect();
  platform::Sequence LoadTheGame();

  void Visit(platform::Visitor& v) override;
};

}  // namespace game
