#pragma once
// Calls an operation of another component by name a set time after this object is enabled: the
// start of a panel's opening, the way an animation event at a clip time would call it. The wait
// counts scaled time; disabling the object before then cancels the call.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace game::content {

class CallOnEnable : public platform::Behaviour {
 public:
  platform::Ref<platform::Component> target;
  std::string operation;
  float delaySeconds = 0.0f;

  void OnEnable() override;
  platform::Sequence CallAfterDelay(float seconds);
  void Visit(platform::Visitor& v) override {
    v.Field("target", target);
    v.Field("operation", operation);
    v.Field("delaySeconds", delaySeconds);
  }
};

}  // namespace game::content
