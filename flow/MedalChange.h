#pragma once
// Picks the medal picture for the stage: each time it is enabled, the bonus medal on sub-stage 4
// and the world medal on sub-stage 7; on other stages the image keeps what the scene gave it. A
// medal on the win panel is enabled before the win advances the counters, so it shows the stage
// just won.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace game {

class MedalChange : public platform::Behaviour {
 public:
  std::string BonusMedal;  ///< picture shown on the bonus stage
  std::string WorldMedal;  ///< picture shown on the last stage of a world
  platform::Ref<platform::Image> MedalUI;

  void OnEnable() override;
  void Visit(platform::Visitor& v) override;
};

}  // namespace game
