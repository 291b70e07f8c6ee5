#include "content/Screens.h"
#include "content/SkinModels.h"
#include "economy/RocketSkins.h"
#include "economy/UnlockedStuff.h"
#include "platform/core/GameObject.h"

namespace game::content {

// Every skin's launcher on the aim rig's launcher, all hidden until UnlockedStuff shows the
// equipped one; element 0 of its list stands for no skin. The skins bring their own body and
// tube, so the rig's plain ones are hidden; its sight stays.
void BuildLauncherSkins() {
  platform::GameObject* holder = platform::GameObject::Find("ChopperHolder");
  platform::Transform* found = holder != nullptr ? holder->transform()->Find("Launcher") : nullptr;
  if (found == nullptr) return;
  platform::GameObject* launcher = found->gameObject();
  for (const char* plain : {"Body", "Tube"})
    if (platform::Transform* part = launcher->transform()->Find(plain)) part->gameObject()->SetActive(false);
  platform::GameObject* skins = platform::GameObject::Create("LauncherSkins", launcher->transform());
  auto* display = skins->AddComponent<UnlockedStuff>();
  display->TheRockets.resize(1);
  for (int n = 1; n <= kRocketSkinCount; ++n) {
    platform::GameObject* model = BuildLauncherModel(RocketSkin(n), skins->transform());
    model->SetActive(n == EquippedSkinNumber());
    display->TheRockets.push_back(model);
  }
}

}  // namespace game::content
