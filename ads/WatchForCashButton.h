#pragma once
// An offer of cash for a rewarded video, usable only while an ad is ready. The button pays the
// amount it shows (CashAmount, written on AmountText) into "Cash" once the ad controller reports
// the "WatchForMoney" reward: the controller raises RewardNow, and the button that asked (its
// RewardedFromHere) pays, clears both and refreshes the cash read-out. A grant that arrives while
// no button asked stays raised until one that asked sees it, as the other grant flags do.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace game {

class WatchForCashButton : public platform::Behaviour {
 public:
  static constexpr const char* kRewardKey = "WatchForMoney";

  static inline bool RewardNow = false;  ///< the grant flag: a "WatchForMoney" reward arrived
  static void ResetStatics() { RewardNow = false; }

  platform::Ref<platform::Button> WatchForCash;
  float CashAmount = 0.0f;                        ///< cash paid for one watched video
  platform::Ref<platform::TextLabel> AmountText;  ///< shows "+" and CashAmount; may be left empty

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void WatchForCoins();

  bool rewardedFromHere() const { return RewardedFromHere; }

  void Visit(platform::Visitor& v) override;

 private:
  void ShowAmount();

  bool RewardedFromHere = false;
};

inline const bool kWatchForCashButtonStatics =
    platform::RegisterStatics("WatchForCashButton", &WatchForCashButton::ResetStatics);

}  // namespace game
