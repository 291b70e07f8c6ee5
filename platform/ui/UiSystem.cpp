/*
 * Refreshes canvas layout ahead of event processing in each early update.
 */
#include "platform/ui/UiSystem.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/UiLayout.h"

namespace platform {

void UiSystem::EarlyUpdate() {
  UiLayout::Update();
  EventSystem::Process();
}

}  // namespace platform
