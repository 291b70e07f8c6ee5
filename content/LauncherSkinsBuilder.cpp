#include "content/Screens.h"
#include "content/SkinModels.h"
#include "economy/RocketSkins.h"
#include "economy/UnlockedStuff.h"
#include "platform/core/GameObject.h"

namespace game::content {

// Every skin's launcher under the rig, all hidden until UnlockedStuff shows the equipped one;
// element 0 of its list stands for no skin.
void BuildLauncherSkins() {
  platform::GameObject* rig = platform::GameObject::Find("LauncherRig");
  if (rig == nullptr) return;
  platform::GameObject* skins = platform::GameObject::Create("LauncherSkins", rig->transform());
  auto* display = skins->AddComponent<UnlockedStuff>();
  display->TheRockets.resize(1);
  for (int n = 1; n <= kRocketSkinCount; ++n) {
    platform::GameObject* model = BuildLauncherModel(RocketSkin(n), skins->transform());
    model->SetActive(n == EquippedSkinNumber());
    display->TheRockets.push_back(model);
  }
}

}  // namespace game::content
