#include "content/CallOnEnable.h"

namespace game::content {

void CallOnEnable::OnEnable() {
  // Inside AddComponent the fields are not set yet; the builder enables the object afterwards.
  if (!target || operation.empty()) return;
  StartSequence("CallAfterDelay", CallAfterDelay(delaySeconds));
}

platform::Sequence CallOnEnable::CallAfterDelay(float seconds) {
  co_await Wait(seconds);
  if (platform::Component* component = target.Get()) component->CallOperation(operation);
}

}  // namespace game::content
