/*
 * Builds the button that opens the skin shop and the shop panel itself, with one cell per entry of
 * the rocket skin table. BuildShopButton has to run before BuildShopPanel, because the panel looks
 * that button up under the canvas to give it its click handler. In each cell an AShopButton takes
 * the buy click and holds the prices, and a SkinPriceIcon reads the same component to dress the
 * price. The panel starts hidden, and opening or closing it only switches its active state.
 */
#include <string>
#include <vector>

#include "content/ScreenIcons.h"
#include "content/Screens.h"
#include "content/SkinPriceIcon.h"
#include "content/UiBuild.h"
#include "economy/AShopButton.h"
#include "economy/RocketSkins.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/ui/RectTransform.h"

namespace game::content {

using namespace ui;
using platform::Ref;
using platform::TextAlignment;

namespace {

constexpr float kCellWidth = 300.0f, kCellHeight = 400.0f, kCellGap = 30.0f;
constexpr float kTopBar = 290.0f;  // the HUD's top rows stay uncovered: the cash read-out shows

// Indexed by skin number, which is why it holds one element more than there are skins.
std::vector<int> CashPrices() {
  std::vector<int> prices(kRocketSkinCount + 1, 0);  // element 0 stands for no skin
  for (int n = 1; n <= kRocketSkinCount; ++n) prices[static_cast<size_t>(n)] = RocketSkin(n).price;
  return prices;
}

// Skins count from 1, so 1 is subtracted before the split into columns and rows. Skin 5 gives
// column 1 and row 1, so it sits at x 0 and y -430; skin 1 sits at x -330 and y 0.
void BuildCell(GameObject* grid, int skin, const std::vector<int>& prices) {
  const RocketSkinLook& look = RocketSkin(skin);
  const int column = (skin - 1) % 3, row = (skin - 1) / 3;
  const Vector2 at((kCellWidth + kCellGap) * static_cast<float>(column - 1),
                   -(kCellHeight + kCellGap) * static_cast<float>(row));
  GameObject* cell = Panel(grid, "Skin" + std::to_string(skin), kTop, at, {kCellWidth, kCellHeight}, kInset);
  Label(cell, "Name", kTop, {0.0f, -14.0f}, {290.0f, 60.0f}, std::string(look.name), 44.0f);
  Icon(cell, "Preview", kTop, {0.0f, -84.0f}, {190.0f, 190.0f}, SkinIconName(skin));

  GameObject* buy = Node(cell, "BuyButton", kBottom, {0.0f, 20.0f}, {272.0f, 96.0f});
  platform::Image* buyImage = AddImage(buy, kInset, {}, 24.0f);
  buy->AddComponent<platform::AudioSource>()->clip = platform::clips::Coin();
  platform::Image* priceIcon = Icon(buy, "PriceIcon", kLeft, {14.0f, 0.0f}, {60.0f, 60.0f}, kCoinIcon);
  platform::TextLabel* cost = Label(buy, "CostText", kRight, {-10.0f, 0.0f}, {180.0f, 96.0f}, "", 46.0f);

  // The component lives on the cell, not on the button below it, so the click is bound across to
  // it by method name.
  auto* shop = cell->AddComponent<AShopButton>();
  shop->MyButtonNumber = skin;
  shop->CashPrices = prices;
  shop->isFree = look.freeByVideo;
  shop->CostText = cost;
  shop->BuyButton = buyImage;
  buy->AddComponent<platform::Button>()->Bind(shop, "BuyThisOne");

  auto* icon = cell->AddComponent<SkinPriceIcon>();
  icon->button = shop;
  icon->icon = priceIcon;
  icon->text = cost;
  icon->coinSprite = kCoinIcon;
  icon->videoSprite = kVideoIcon;
}

}  // namespace

GameObject* BuildShopButton(GameObject* hud) {
  platform::Button* button = MakeButton(hud, "ShopButton", kBottom, {0.0f, 60.0f}, {520.0f, 150.0f},
                                        {0.95f, 0.55f, 0.1f, 1.0f}, "", 0.0f);
  GameObject* object = button->gameObject();
  Icon(object, "Icon", kLeft, {30.0f, 0.0f}, {110.0f, 110.0f}, SkinIconName(1));
  if (GameObject* label = FindUnder(object, "Label")) {
    auto* rect = label->GetComponent<platform::RectTransform>();
    // The label fills the button but for 140 units of width, and moves 60 to the right to leave
    // the icon its room.
    rect->Stretch();
    rect->anchoredPosition = {60.0f, 0.0f};
    rect->sizeDelta = {-140.0f, 0.0f};
    auto* text = label->GetComponent<platform::TextLabel>();
    text->text = "SKINS";
    text->fontSize = 72.0f;
  }
  return object;
}

// The shop of rocket skins, three by three, under the HUD's top rows; the shop button opens it,
// the cross closes it.
void BuildShopPanel(GameObject* canvas, GameManager& manager) {
  // The whole screen catches the pointer (a tap beside the card must not start the level), but
  // only the part under the HUD's top rows is dimmed.
  GameObject* shop = Stretched(canvas, "SkinShop");
  AddImage(shop, {0.0f, 0.0f, 0.0f, 0.0f});
  shop->SetActive(false);
  GameObject* dim = GameObject::Create("Dim", shop->transform());
  auto* dimRect = dim->AddComponent<platform::RectTransform>();
  dimRect->Stretch();
  // With the pivot on the bottom edge, the negative height comes off the top alone: a canvas 1920
  // high leaves 1630 dimmed.
  dimRect->pivot = {0.5f, 0.0f};
  dimRect->sizeDelta = {0.0f, -kTopBar};
  AddImage(dim, kBackdrop);

  GameObject* card = Panel(dim, "Card", kTop, {0.0f, -10.0f}, {1020.0f, 1460.0f}, kCard);
  manager.ShopTitleText = Label(card, "ShopTitleText", kTop, {0.0f, -30.0f}, {700.0f, 110.0f}, "", 84.0f);
  GameObject* grid = Node(card, "Grid", kTop, {0.0f, -160.0f}, {960.0f, 1260.0f});
  const std::vector<int> prices = CashPrices();
  for (int skin = 1; skin <= kRocketSkinCount; ++skin) BuildCell(grid, skin, prices);

  platform::Button* close = MakeButton(card, "CloseButton", kTopRight, {-20.0f, -20.0f}, {110.0f, 110.0f}, kWhite, "", 0.0f);
  close->GetComponent<platform::Image>()->sprite = kCloseIcon;
  // The handlers hold a Ref and test it on each click, so they do nothing once the panel is gone.
  Ref<GameObject> shopRef = shop;
  close->onClick = [shopRef] {
    if (GameObject* s = shopRef.Get()) s->SetActive(false);
  };
  // Without a button at this path the panel is still built, but nothing here opens it.
  if (GameObject* open = FindUnder(canvas, "HUD/ShopButton")) {
    open->GetComponent<platform::Button>()->onClick = [shopRef] {
      if (GameObject* s = shopRef.Get()) s->SetActive(true);
    };
  }
}

}  // namespace game::content
