#pragma once
// The icon beside a skin's price: a coin for a skin sold for cash, the video badge for one that a
// rewarded ad unlocks; hidden once the skin is owned, when the button reads EQUIP or USING and its
// text moves to the middle.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {
class AShopButton;
}

namespace game::content {

class SkinPriceIcon : public platform::Behaviour {
 public:
  platform::Ref<AShopButton> button;
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::TextLabel> text;
  std::string coinSprite;
  std::string videoSprite;

  void Update() override;
  void Visit(platform::Visitor& v) override;
};

}  // namespace game::content
