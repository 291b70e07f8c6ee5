#pragma once
// One button of the upgrade panel. It owns one persisted upgrade value (under PlayerPrefName:
// "Power" the explosion force, "Speed" the rocket speed, "Earnings" only shown) with its price
// (name + "CurrentPrice") and level (name + "UpgradeLevel"), shows them, and either sells the
// next step for "Cash" or, when the cash does not cover it and a rewarded ad is ready, gives the
// step for watching the ad.
//
// Rules that follow: after k bought steps the next step costs StartPrice + k x PriceIncrement,
// whatever the rewarded steps; the level counts every step from 1; the value grows by
// ValueIncrement per step while below MaxValue, so it stops at the first value at or above it.
// Level and price have no cap.
//
// Per frame: the state rule (affordable: on colour and coin icon, isFree kept; else free for an
// ad when one is ready: video icon; else locked), the texts, then the reward hand-over when this
// button asked and the ad controller granted (RewardGiven, shared by every upgrade button).

#include <string>

#include "ads/RewardGrant.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {

class UpgradeButton : public platform::Behaviour, public RewardGrant<UpgradeButton> {
 public:
  std::string PlayerPrefName = "Capacity";  ///< key of the value; stem of the price and level keys
  float StartPrice = 50.0f;
  float PriceIncrement = 25.0f;
  float StartValue = 15.0f;
  float MaxValue = 100.0f;
  float ValueIncrement = 5.0f;
  platform::Vector4 ButtonOnCol{0.0f, 1.0f, 0.0f, 1.0f};
  platform::Vector4 ButtonOffCol{0.5f, 0.5f, 0.5f, 1.0f};
  platform::Vector4 ButtonFreeCol{0.5f, 0.5f, 0.5f, 1.0f};
  platform::Ref<platform::GameObject> ActualButton;  ///< its image colour shows the state
  platform::Ref<platform::TextLabel> PriceText;
  platform::Ref<platform::TextLabel> LevelText;
  bool AltLevelTextCash = false;  ///< "X" and the value instead of "Lv." and the level
  platform::Ref<platform::TextLabel> MoneyTotal;
  platform::Ref<platform::TextLabel> ButtonTitle;
  bool isFree = false;
  bool RewardedFromHere = false;
  platform::Ref<platform::Image> CoinImage;  ///< icon beside the price
  std::string CoinSprite;
  std::string VideoSprite;

  void Start() override;
  void Update() override;

  void UpgradeThisButton();
  void UpdatePriceEtc();

  void Visit(platform::Visitor& v) override;

  // The persisted values this button owns, as they stand.
  float Value() const;
  float Price();
  float Level();

 private:
  /// Rebuilds the price and level keys when PlayerPrefName changed (no per-frame text).
  void BuildKeys();
  bool ApplyStateRule();
  void GrantRewardedStep();
  void TakeOneStep();
  void PlaySound();

  std::string priceKey_;
  std::string levelKey_;
  std::string keysFor_;
};

}  // namespace game
