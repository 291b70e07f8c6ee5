#include "content/RocketSkinTint.h"
#include "content/Screens.h"
#include "content/SkinModels.h"
#include "economy/UnlockedStuff.h"
#include "platform/core/GameObject.h"

namespace game::content {

namespace {

// The skins' rockets are modelled 1 unit long with a 0.3 nose; the templates' own model is 1.4
// with a 0.45 nose.
constexpr float kSkinModelScale = 1.4f;

void Dress(platform::GameObject* rocket) {
  if (rocket == nullptr) return;
  platform::Transform* plain = rocket->transform()->Find("Model");
  const platform::Vector3 scale = plain != nullptr ? plain->localScale() : platform::Vector3(1.0f);
  if (plain != nullptr) plain->gameObject()->SetActive(false);
  UnlockedStuff* skins = BuildRocketSkins(rocket->transform());
  skins->transform()->SetLocalScale(scale * kSkinModelScale);
  rocket->AddComponent<RocketSkinTint>();
}

}  // namespace

void AddRocketSkins(platform::GameObject* rocket, platform::GameObject* splitRocket) {
  Dress(rocket);
  Dress(splitRocket);
}

}  // namespace game::content
