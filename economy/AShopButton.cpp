/*
 * Keeps one shop button in step with the store and turns a press into an equip, a purchase or an
 * ad request. Update refreshes the price and lets CheckUse, then CheckBuy for a skin not owned,
 * set the label, the colour and the flags CanBuy and AlreadyGot; BuyThisOne acts on those flags
 * without testing cash again. An ad unlock takes two stages: the press only raises request flags,
 * and a later Update calls GiveMeFree once the reward is reported.
 */
#include "economy/AShopButton.h"

#include "ads/AdsManager.h"
#include "flow/GameManager.h"
#include "flow/NumberFormat.h"
#include "flow/ProgressKeys.h"
#include "flow/TranslationList.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"

namespace game {

using platform::Store;
namespace keys = ProgressKeys;

namespace {
constexpr std::string_view kFirstSkinOwned = "SkinNumber1Owned";
}  // namespace

// Compares number and prefix with those the cached key was built from; the cached number starts at
// -1, so the first call for button 3 builds "SkinNumber3Owned".
const std::string& AShopButton::OwnedKey() {
  if (ownedKeyNumber_ != MyButtonNumber || ownedKeyPrefix_ != PartNumberString) {
    ownedKeyNumber_ = MyButtonNumber;
    ownedKeyPrefix_ = PartNumberString;
    ownedKey_ = OwnershipKey();
  }
  return ownedKey_;
}

// A button whose number has no price in the list stays as it is rather than read past the list.
bool AShopButton::PriceOf(int& price) const {
  if (MyButtonNumber < 0 || MyButtonNumber >= static_cast<int>(CashPrices.size())) return false;
  price = CashPrices[static_cast<size_t>(MyButtonNumber)];
  return true;
}

void AShopButton::OnEnable() {
  // Runs only while skin 1 is not marked owned, so enabling the shop later does not reset the
  // equipped skin.
  if (Store::GetInt(kFirstSkinOwned) == 0) {
    Store::SetInt(kFirstSkinOwned, 1);
    Store::SetInt(keys::kSkinCurrent, 1);
  }
  RewardGiven = false;
  int price = 0;
  platform::TextLabel* cost = CostText.Get();
  if (!PriceOf(price) || cost == nullptr) return;
  cost->text = FormatWhole(price);
}

void AShopButton::Update() {
  if (!PriceOf(CashCost)) return;
  CheckUse();
  // RewardedFromHere marks the button that asked for the ad; both flags are cleared before the
  // unlock so that one ad unlocks one skin.
  if (RewardedFromHere && RewardGiven) {
    RewardedFromHere = false;
    RewardGiven = false;
    GiveMeFree();
  }
}

void AShopButton::SetColour(const platform::Vector4& colour) {
  if (platform::Image* image = BuyButton.Get()) image->color = colour;
}

void AShopButton::CheckUse() {
  platform::TextLabel* cost = CostText.Get();
  if (cost == nullptr || !BuyButton) return;
  if (Store::GetInt(OwnedKey()) == 1) {
    const bool equipped = Store::GetInt(keys::kSkinCurrent) == MyButtonNumber;
    cost->text = equipped ? TranslationList::Using : TranslationList::Equip;
    SetColour(equipped ? SelectedCol : UnlockedCol);
    CanBuy = false;
    AlreadyGot = true;
    // An owned skin must not reach CheckBuy, which would recolour it as if it were for sale.
    return;
  }
  CheckBuy();
}

void AShopButton::CheckBuy() {
  if (isFree) {
    CanBuy = true;
    if (platform::TextLabel* cost = CostText.Get()) cost->text = TranslationList::Free;
    SetColour(FreeCol);
  } else if (Store::GetFloat(keys::kCash) < static_cast<float>(CashCost)) {
    // Cash equal to the price is enough: at a cost of 600, 599.5 is too little and 600 buys.
    CanBuy = false;
    SetColour(CanNotBuyCol);
  } else {
    CanBuy = true;
    SetColour(CanBuyCol);
  }
}

void AShopButton::BuyThisOne() {
  if (AlreadyGot) {
    GameManager::Haptic = true;
    Store::SetInt(CurrentPartNumber, MyButtonNumber);
    PlaySound();
  } else if (!CanBuy) {
    // nothing to do; the flush below still runs
  } else if (isFree) {
    GameManager::Haptic = true;
    AdsManager::WhichReward = kRewardKey;
    RewardedFromHere = true;
    AdsManager::ShowRewardAd = true;
  } else {
    GameManager::Haptic = true;
    Store::SetFloat(keys::kCash, Store::GetFloat(keys::kCash) - static_cast<float>(CashCost));
    Store::SetInt(OwnedKey(), 1);
    Store::SetInt(CurrentPartNumber, MyButtonNumber);
    // Changed at once rather than at the next Update, so a second press in the same frame equips
    // instead of paying again: 1000 cash less 600 stays at 400.
    CanBuy = false;
    AlreadyGot = true;
    GameManager::UpdateCoinTotal = true;
    PlaySound();
  }
  Store::Flush();
}

void AShopButton::GiveMeFree() {
  Store::SetInt(OwnedKey(), 1);
  Store::SetInt(CurrentPartNumber, MyButtonNumber);
  CanBuy = false;
  AlreadyGot = true;
  PlaySound();
}

void AShopButton::PlaySound() {
  platform::Image* image = BuyButton.Get();
  if (image == nullptr) return;
  if (auto* sound = image->GetComponent<platform::AudioSource>()) sound->Play();
}

void AShopButton::Visit(platform::Visitor& v) {
  v.Field("MyButtonNumber", MyButtonNumber);
  v.Field("CashCost", CashCost);
  v.Field("CostText", CostText);
  v.Field("BuyButton", BuyButton);
  v.Field("CanBuyCol", CanBuyCol);
  v.Field("CanNotBuyCol", CanNotBuyCol);
  v.Field("SelectedCol", SelectedCol);
  v.Field("UnlockedCol", UnlockedCol);
  v.Field("FreeCol", FreeCol);
  v.Field("CanBuy", CanBuy);
  v.Field("AlreadyGot", AlreadyGot);
  v.Field("PartNumberString", PartNumberString);
  v.Field("CurrentPartNumber", CurrentPartNumber);
  v.Field("CashPrices", CashPrices);
  v.Field("isFree", isFree);
  v.Field("RewardedFromHere", RewardedFromHere);
  v.Operation("BuyThisOne", [this] { BuyThisOne(); });
  v.Operation("GiveMeFree", [this] { GiveMeFree(); });
}

}  // namespace game
