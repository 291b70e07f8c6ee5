/*
 * Sells one upgrade in steps for cash, or for a watched ad, and keeps its value, price and level
 * in the store under keys derived from PlayerPrefName. Update first sets the button's state from
 * cash and ad readiness, then redraws the texts, then pays out a finished ad. UpgradeThisButton
 * reads that state back from isFree and from the button's colour, so a press depends on the last
 * Update.
 */
#include "economy/UpgradeButton.h"

#include "ads/AdsManager.h"
#include "flow/GameManager.h"
#include "flow/NumberFormat.h"
#include "flow/ProgressKeys.h"
#include "flow/TranslationList.h"
#include "platform/audio/AudioSource.h"
#include "platform/store/Store.h"

namespace game {

using platform::Store;

namespace {

// The engine's colour equality: the summed squared RGBA difference below 1e-5 squared.
bool SameColour(const platform::Vector4& a, const platform::Vector4& b) {
  const platform::Vector4 d = a - b;
  // A difference of 0.001 in one channel gives 1e-6, well above the limit, and so counts as
  // another colour.
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

}  // namespace

void UpgradeButton::BuildKeys() {
  // The empty test forces the first build even when both names are empty; "Power" gives
  // "PowerCurrentPrice" and "PowerUpgradeLevel".
  if (keysFor_ == PlayerPrefName && !priceKey_.empty()) return;
  keysFor_ = PlayerPrefName;
  priceKey_ = PlayerPrefName + "CurrentPrice";
  levelKey_ = PlayerPrefName + "UpgradeLevel";
}

float UpgradeButton::Value() const { return Store::GetFloat(PlayerPrefName); }
float UpgradeButton::Price() {
  BuildKeys();
  return Store::GetFloat(priceKey_);
}
float UpgradeButton::Level() {
  BuildKeys();
  return Store::GetFloat(levelKey_);
}

void UpgradeButton::Start() {
  BuildKeys();
  // The defaults must be in place before UpdatePriceEtc reads the value, price and level back.
  ProgressKeys::FillDefault(PlayerPrefName, StartValue);
  ProgressKeys::FillDefault(priceKey_, StartPrice);
  ProgressKeys::FillDefault(levelKey_, 1.0f);
  platform::TextLabel* title = ButtonTitle.Get();
  // Only these three names have a translated title here; with another name the label keeps its
  // text.
  if (PlayerPrefName == "Power" || PlayerPrefName == "Speed" || PlayerPrefName == "Earnings") {
    if (title == nullptr) return;
    if (PlayerPrefName == "Power") title->text = TranslationList::Power;
    if (PlayerPrefName == "Speed") title->text = TranslationList::Speed;
    if (PlayerPrefName == "Earnings") title->text = TranslationList::Earnings;
  }
  UpdatePriceEtc();
}

void UpgradeButton::UpdatePriceEtc() {
  platform::TextLabel* price = PriceText.Get();
  platform::TextLabel* level = LevelText.Get();
  if (price == nullptr || level == nullptr) return;
  price->text = isFree ? TranslationList::Free : FormatWhole(Price());
  level->text = AltLevelTextCash ? "X" + FormatGeneral(Value()) : TranslationList::Lv + FormatWhole(Level());
  if (isFree) return;
  if (platform::TextLabel* money = MoneyTotal.Get()) money->text = FormatWhole(Store::GetFloat(ProgressKeys::kCash));
}

bool UpgradeButton::ApplyStateRule() {
  platform::GameObject* button = ActualButton.Get();
  auto* image = button != nullptr ? button->GetComponent<platform::Image>() : nullptr;
  platform::Image* icon = CoinImage.Get();
  if (image == nullptr || icon == nullptr) return false;
  // Cash decides before the ad does, and cash equal to the price is enough. The colour set here is
  // what UpgradeThisButton tests.
  if (Store::GetFloat(ProgressKeys::kCash) >= Price()) {
    image->color = ButtonOnCol;
    icon->sprite = CoinSprite;
  } else if (AdsManager::RewardAdReady) {
    isFree = true;
    icon->sprite = VideoSprite;
    image->color = ButtonFreeCol;
  } else {
    isFree = false;
    icon->sprite = CoinSprite;
    image->color = ButtonOffCol;
  }
  return true;
}

void UpgradeButton::Update() {
  // The state comes first because the price text depends on isFree; without the image or icon
  // nothing below runs, the ad reward included.
  if (!ApplyStateRule()) return;
  UpdatePriceEtc();
  if (RewardedFromHere && RewardGiven) GrantRewardedStep();
}

// A watched ad pays one step: level and value, neither price nor cash.
void UpgradeButton::GrantRewardedStep() {
  BuildKeys();
  // Cleared before the step so that one ad pays once.
  RewardedFromHere = false;
  RewardGiven = false;
  PlaySound();
  Store::SetFloat(levelKey_, Level() + 1.0f);
  if (Value() < MaxValue) Store::SetFloat(PlayerPrefName, Value() + ValueIncrement);
  UpdatePriceEtc();
}

void UpgradeButton::UpgradeThisButton() {
  if (isFree) {
    GameManager::Haptic = true;
    AdsManager::WhichReward = PlayerPrefName;
    // Ties the reward to this button: Update pays only when this flag and RewardGiven are both
    // set.
    RewardedFromHere = true;
    AdsManager::ShowRewardAd = true;
    return;
  }
  platform::GameObject* button = ActualButton.Get();
  auto* image = button != nullptr ? button->GetComponent<platform::Image>() : nullptr;
  // ButtonOnCol stands for enough cash, so it must differ from the other two colours.
  if (image == nullptr || !SameColour(image->color, ButtonOnCol)) return;
  TakeOneStep();
}

void UpgradeButton::TakeOneStep() {
  BuildKeys();
  GameManager::Haptic = true;
  PlaySound();
  // Read once before the writes: cash 120, price 100 and an increment of 50 leave cash 20 and a
  // next price of 150.
  const float price = Price();
  Store::SetFloat(ProgressKeys::kCash, Store::GetFloat(ProgressKeys::kCash) - price);
  Store::SetFloat(priceKey_, price + PriceIncrement);
  Store::SetFloat(levelKey_, Level() + 1.0f);
  // Once the value has reached MaxValue it stops growing, while price and level still rise.
  if (Value() < MaxValue) Store::SetFloat(PlayerPrefName, Value() + ValueIncrement);
  UpdatePriceEtc();
}

// A button without a sound still sells: the sound is feedback, not part of the purchase.
void UpgradeButton::PlaySound() {
  if (auto* sound = GetComponent<platform::AudioSource>()) sound->Play();
}

void UpgradeButton::Visit(platform::Visitor& v) {
  v.Field("PlayerPrefName", PlayerPrefName);
  v.Field("StartPrice", StartPrice);
  v.Field("PriceIncrement", PriceIncrement);
  v.Field("StartValue", StartValue);
  v.Field("MaxValue", MaxValue);
  v.Field("ValueIncrement", ValueIncrement);
  v.Field("ButtonOnCol", ButtonOnCol);
  v.Field("ButtonOffCol", ButtonOffCol);
  v.Field("ButtonFreeCol", ButtonFreeCol);
  v.Field("ActualButton", ActualButton);
  v.Field("PriceText", PriceText);
  v.Field("LevelText", LevelText);
  v.Field("AltLevelTextCash", AltLevelTextCash);
  v.Field("MoneyTotal", MoneyTotal);
  v.Field("ButtonTitle", ButtonTitle);
  v.Field("isFree", isFree);
  v.Field("RewardedFromHere", RewardedFromHere);
  v.Field("CoinImage", CoinImage);
  v.Field("CoinSprite", CoinSprite);
  v.Field("VideoSprite", VideoSprite);
  v.Operation("UpgradeThisButton", [this] { UpgradeThisButton(); });
  v.Operation("UpdatePriceEtc", [this] { UpdatePriceEtc(); });
}

}  // namespace game
