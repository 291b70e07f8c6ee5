#pragma once
// The UI service: before Update it lays the canvases out for the current screen and runs the
// event system, so components see "pointer over UI" and button clicks of this frame's input.

#include "platform/core/EngineService.h"

namespace platform {

class UiSystem final : public EngineService {
 public:
  void EarlyUpdate() override;
};

}  // namespace platform
