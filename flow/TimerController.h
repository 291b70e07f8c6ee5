#pragma once
// Play-time gate for interstitial ads. The first timer made becomes `instance` and survives scene
// loads, so one timer runs for the whole app run; a timer arriving with a reloaded scene destroys
// its own object. Once `targetTime` seconds of scaled time have passed since the first timer
// started, it sets GameManager::CanShowInter, which nothing clears again. Time spent at a time
// scale of 0 (ads, the settings panel) does not count.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticsRegistry.h"

namespace game {

class TimerController : public platform::Behaviour {
 public:
  /// The one live timer (empty before the first one is made).
  static inline platform::Ref<TimerController> instance;
  static void ResetStatics() { instance = nullptr; }

  float startTime = 0.0f;     ///< scaled seconds since launch when the live timer started
  float targetTime = 180.0f;  ///< scaled seconds of play before interstitials are allowed

  void Awake() override;
  void Start() override;
  void Update() override;
  void Visit(platform::Visitor& v) override;
};

inline const bool kTimerControllerStatics =
    platform::RegisterStatics("TimerController", &TimerController::ResetStatics);

}  // namespace game
