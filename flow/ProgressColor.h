#pragma once
// One dot of the world's row of stage dots. When it starts it colours the image on its own
// object from the persisted "SubStage": `OnCol` on the current stage, `OffCol` on stages still to
// come, `PassedCol` on stages already won. The colour is set once and not updated later.

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace game {

class ProgressColor : public platform::Behaviour {
 public:
  platform::Vector4 OffCol{0.5f, 0.5f, 0.5f, 1.0f};
  platform::Vector4 OnCol{1.0f, 0.85f, 0.1f, 1.0f};
  platform::Vector4 PassedCol{0.2f, 0.8f, 0.3f, 1.0f};
  int MyNumber = 1;  ///< the sub-stage this dot stands for

  void Start() override;
  void Visit(platform::Visitor& v) override;
};

}  // namespace game
