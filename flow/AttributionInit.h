#pragma once
// Connects attribution when its scene starts and again at every resume from the background.

#include "platform/core/Component.h"

namespace game {

class AttributionInit : public platform::Behaviour {
 public:
  void Start() override;
  void OnApplicationPause(bool paused) override;

  void AttributionConnect();

  void Visit(platform::Visitor& v) override;
};

}  // namespace game
