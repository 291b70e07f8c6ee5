#pragma once
// The multiplier offer of the win and lose panels. The panel's content puts a multiplier of 2 to
// 5 on offer (ShowX2 ... ShowX5), which shows the multiplied coin reward on the take button; taking
// the offer locks that amount in and asks for a rewarded ad ("MultiBar"). When the ad controller
// grants the reward, the wheel that asked settles with the locked amount: it pays it into "Cash",
// closes the offer and sends the level on (retry on the lose panel, next stage on the win panel).
// Declining settles at once with the plain coin reward. With no ad ready the request is dropped
// and the wheel stays open, so the player can still decline.

#include <string>

#include "ads/RewardGrant.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/ui/TextLabel.h"

namespace game {

class RVWheel : public platform::Behaviour, public RewardGrant<RVWheel> {
 public:
  static constexpr const char* kRewardKey = "MultiBar";

  static inline int TimesFinal = 2;                       ///< the multiplier last put on offer
  static inline std::string MultiplyRVClickedOn = "X2";  ///< its label
  static void ResetStatics();

  platform::Ref<platform::TextLabel> ButtonTextAmount;  ///< the amount on the take button
  platform::Ref<platform::GameObject> TakeButton;
  platform::Ref<platform::GameObject> ContinueButton;
  platform::Ref<platform::GameObject> ShowMoneyWon;   ///< shown once the reward is settled
  platform::Ref<platform::TextLabel> MoneyWon;        ///< the settled amount
  float AmountGot = 0.0f;    ///< on offer now: coin reward x multiplier
  float ReadyAmount = 0.0f;  ///< locked in when the offer was taken
  bool isLoseScreen = false; ///< settling retries the level instead of moving on

  void OnEnable() override;
  void Update() override;

  void ShowX2() { ShowMultiplier(2); }
  void ShowX3() { ShowMultiplier(3); }
  void ShowX4() { ShowMultiplier(4); }
  void ShowX5() { ShowMultiplier(5); }
  void TakeThisRewardOffer();
  void NoJustContinue();

  /// This wheel asked for the rewarded ad now on its way.
  bool rewardedFromHere() const { return RewardedFromHere; }

  void Visit(platform::Visitor& v) override;

 private:
  void ShowMultiplier(int multiplier);
  /// Pays `amount`, closes the offer and sends the level on.
  void Settle(float amount);

  bool RewardedFromHere = false;
};

inline const bool kRVWheelStatics = platform::RegisterStatics("RVWheel", &RVWheel::ResetStatics);

}  // namespace game
