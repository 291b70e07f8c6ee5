#include <string>

#include "content/ScreenIcons.h"
#include "content/Screens.h"
#include "content/UiBuild.h"
#include "economy/UpgradeButton.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"

namespace game::content {

using namespace ui;
using platform::TextAlignment;

namespace {

const Vector4 kAffordable{0.2f, 0.75f, 0.3f, 1.0f};
const Vector4 kLocked{0.45f, 0.45f, 0.5f, 1.0f};
const Vector4 kForVideo{0.55f, 0.3f, 0.85f, 1.0f};

struct UpgradeCard {
  const char* name;
  const char* icon;
  float startPrice, priceStep, startValue, maxValue, valueStep;
  bool showValue;
};

// A won level pays about 125 to 150 cash: the first steps (100 to 200) come every level or two,
// and each step costs 50 more than the last, so later ones take a few levels each. Power and
// speed start at the game manager's own defaults (400, 80) so whichever fills the key first the
// start is the same; twenty steps double the speed and triple the force. Earnings climbs in
// quarters (exact in binary, so the maximum is reached in exactly eight steps) and shows its
// value as a multiplier.
const UpgradeCard kUpgrades[] = {
    {"Power", kPowerIcon, 100.0f, 50.0f, 400.0f, 1200.0f, 40.0f, false},
    {"Speed", kSpeedIcon, 100.0f, 50.0f, 80.0f, 160.0f, 4.0f, false},
    {"Earnings", kEarningsIcon, 150.0f, 75.0f, 1.0f, 3.0f, 0.25f, true},
};

void BuildCard(GameObject* panel, const UpgradeCard& entry, float x, GameManager& manager) {
  GameObject* card = Panel(panel, std::string(entry.name) + "Upgrade", kCentre, {x, 0.0f}, {320.0f, 400.0f}, kCard);
  auto* sound = card->AddComponent<platform::AudioSource>();
  sound->clip = platform::clips::Coin();
  auto* upgrade = card->AddComponent<UpgradeButton>();
  upgrade->PlayerPrefName = entry.name;
  upgrade->StartPrice = entry.startPrice;
  upgrade->PriceIncrement = entry.priceStep;
  upgrade->StartValue = entry.startValue;
  upgrade->MaxValue = entry.maxValue;
  upgrade->ValueIncrement = entry.valueStep;
  upgrade->AltLevelTextCash = entry.showValue;
  upgrade->ButtonOnCol = kAffordable;
  upgrade->ButtonOffCol = kLocked;
  upgrade->ButtonFreeCol = kForVideo;
  upgrade->CoinSprite = kCoinIcon;
  upgrade->VideoSprite = kVideoIcon;
  upgrade->ButtonTitle = Label(card, "Title", kTop, {0.0f, -18.0f}, {300.0f, 70.0f}, "", 50.0f);
  Icon(card, "Icon", kTop, {0.0f, -95.0f}, {120.0f, 120.0f}, entry.icon);
  upgrade->LevelText = Label(card, "LevelText", kTop, {0.0f, -222.0f}, {300.0f, 56.0f}, "", 46.0f);
  upgrade->MoneyTotal = manager.CoinTotalText;

  GameObject* buy = Node(card, "BuyButton", kBottom, {0.0f, 20.0f}, {284.0f, 100.0f});
  AddImage(buy, kLocked, {}, 24.0f);
  buy->AddComponent<platform::Button>()->Bind(upgrade, "UpgradeThisButton");
  upgrade->ActualButton = buy;
  upgrade->CoinImage = Icon(buy, "CoinImage", kLeft, {18.0f, 0.0f}, {64.0f, 64.0f}, kCoinIcon);
  upgrade->PriceText = Label(buy, "PriceText", kLeft, {92.0f, 0.0f}, {180.0f, 100.0f}, "", 54.0f);
}

}  // namespace

GameObject* BuildUpgradePanel(GameObject* hud, GameManager& manager) {
  GameObject* panel = Node(hud, "UpgradesPanel", kBottom, {0.0f, 240.0f}, {1040.0f, 400.0f});
  float x = -350.0f;
  for (const UpgradeCard& entry : kUpgrades) {
    BuildCard(panel, entry, x, manager);
    x += 350.0f;
  }
  return panel;
}

}  // namespace game::content
