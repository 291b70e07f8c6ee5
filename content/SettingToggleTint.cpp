/*
 * Polls the stored setting on every update, so a change made elsewhere recolours the toggle
 * without being told.
 */
#include "content/SettingToggleTint.h"

#include "platform/store/Store.h"

namespace game::content {

void SettingToggleTint::Update() {
  platform::Image* target = image.Get();
  if (target == nullptr) return;
  const int stored = platform::Store::GetInt(key);
  if (stored == 0) target->color = onColour;
  if (stored == 1) target->color = offColour;
}

}  // namespace game::content
