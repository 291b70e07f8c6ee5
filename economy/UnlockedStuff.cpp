/*
 * Switches on the equipped skin's model and switches the others off until the level starts.
 */
#include "economy/UnlockedStuff.h"

#include "economy/RocketSkins.h"
#include "flow/GameManager.h"
#include "flow/ProgressKeys.h"

namespace game {

void UnlockedStuff::Start() {
  ProgressKeys::FillDefault(ProgressKeys::kSkinCurrent, 1);
  ShowEquipped();
}

void UnlockedStuff::Update() {
  if (!GameManager::GameStarted) ShowEquipped();
}

void UnlockedStuff::ShowEquipped() {
  // Element 0 is no skin, hence the minus one: ten elements give a highest skin of 9.
  const int equipped = EquippedSkinNumber(static_cast<int>(TheRockets.size()) - 1);
  for (size_t n = 1; n < TheRockets.size(); ++n) {
    platform::GameObject* model = TheRockets[n].Get();
    if (model == nullptr) return;
    model->SetActive(static_cast<int>(n) == equipped);
  }
}

}  // namespace game
