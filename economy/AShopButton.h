#pragma once
// One button of the rocket skin shop, selling skin MyButtonNumber. A skin is bought for "Cash"
// or, when it is marked free, unlocked by watching a rewarded ad; an owned skin is equipped with
// a press. Skins are numbered from 1; skin 1 is owned and equipped on a fresh install. Ownership
// of skin n is the persisted int PartNumberString + n + "Owned" = 1; the equipped skin is
// "SkinCurrent".
//
// States, re-evaluated every frame: Using (owned, equipped: "USING"), Equip (owned: "EQUIP"),
// Free (not owned, isFree: "FREE"), Affordable and Too dear (the price written at enable).
// A bought or unlocked skin is equipped at once; every press ends with a flush of the store,
// except that the later unlock of a free skin does not flush.

#include <string>
#include <vector>

#include "ads/RewardGrant.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {

class AShopButton : public platform::Behaviour, public RewardGrant<AShopButton> {
 public:
  static inline const std::string kRewardKey = "RocketReward";

  int MyButtonNumber = 0;
  int CashCost = 500;  ///< overwritten every frame from CashPrices
  platform::Ref<platform::TextLabel> CostText;
  platform::Ref<platform::Image> BuyButton;  ///< its object carries the purchase sound
  platform::Vector4 CanBuyCol{0.2f, 0.75f, 0.3f, 1.0f};
  platform::Vector4 CanNotBuyCol{0.45f, 0.45f, 0.48f, 1.0f};
  platform::Vector4 SelectedCol{0.95f, 0.7f, 0.1f, 1.0f};
  platform::Vector4 UnlockedCol{0.2f, 0.5f, 0.9f, 1.0f};
  platform::Vector4 FreeCol{0.55f, 0.3f, 0.85f, 1.0f};
  bool CanBuy = false;
  bool AlreadyGot = false;
  std::string PartNumberString = "SkinNumber";
  std::string CurrentPartNumber = "SkinCurrent";
  std::vector<int> CashPrices;  ///< price per skin number (element 0 unused by the shop)
  bool isFree = false;
  bool RewardedFromHere = false;

  void OnEnable() override;
  void Update() override;

  void CheckUse();
  void CheckBuy();
  void BuyThisOne();
  void GiveMeFree();

  void Visit(platform::Visitor& v) override;

  /// "SkinNumber" + n + "Owned" with the default prefix.
  std::string OwnershipKey() const { return PartNumberString + std::to_string(MyButtonNumber) + "Owned"; }

 private:
  /// The ownership key, rebuilt only when the number or the prefix changed (no per-frame text).
  const std::string& OwnedKey();
  bool PriceOf(int& price) const;
  void SetColour(const platform::Vector4& colour);
  void PlaySound();

  std::string ownedKey_;
  int ownedKeyNumber_ = -1;
  std::string ownedKeyPrefix_;
};

}  // namespace game
