/*
 * Restyles the price on every update from the shop button's state, so buying a skin needs no call
 * to this component.
 */
#include "content/SkinPriceIcon.h"

#include "economy/AShopButton.h"
#include "platform/ui/RectTransform.h"

namespace game::content {

void SkinPriceIcon::Update() {
  AShopButton* shop = button.Get();
  platform::Image* image = icon.Get();
  platform::TextLabel* label = text.Get();
  // All three references must be alive; otherwise the update changes nothing.
  if (shop == nullptr || image == nullptr || label == nullptr) return;
  const bool owned = shop->AlreadyGot;
  image->SetEnabled(!owned);
  if (!owned) image->sprite = shop->isFree ? videoSprite : coinSprite;
  if (auto* rect = label->GetComponent<platform::RectTransform>()) {
    // Beside the icon while it shows, centred in the button once it is gone.
    rect->anchorMin = rect->anchorMax = rect->pivot = platform::Vector2(owned ? 0.5f : 1.0f, 0.5f);
    // The -10 repeats the offset BuildCell gives the label, so change both together.
    rect->anchoredPosition = platform::Vector2(owned ? 0.0f : -10.0f, 0.0f);
  }
}

void SkinPriceIcon::Visit(platform::Visitor& v) {
  v.Field("button", button);
  v.Field("icon", icon);
  v.Field("text", text);
  v.Field("coinSprite", coinSprite);
  v.Field("videoSprite", videoSprite);
}

}  // namespace game::content
