#pragma once
// A tank (tag "Tank", a rigid body, so that blasts find it). From its start it takes a turn every
// 2.5 to 7 s of game time (a fresh uniform draw each turn): once the player has started the level
// (`GameStarted`) each turn fires a tank rocket from the muzzle; turns before the start fire nothing
// but keep the cycle going. Winning or losing does not stop it; an empty muzzle or rocket template
// ends the cycle.
//
// KillTank, on every call (there is no once-only guard): the coin effect appears where the tank
// is, the player earns 25 cash, the wreck is put in its place and the tank is deactivated (its
// cycle ends with it). A missing template ends it where it is met.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace game {

class TankShootAtPlayer : public platform::Behaviour {
 public:
  static constexpr float kMinWait = 2.5f;
  static constexpr float kMaxWait = 7.0f;
  static constexpr float kCashPerTank = 25.0f;

  platform::Ref<platform::GameObject> ShootFrom;   ///< the muzzle: launch position and direction
  platform::Ref<platform::GameObject> TankRocket;  ///< tank rocket template
  platform::Ref<platform::GameObject> DeadTank;    ///< wreck template (tag "DeadTank", a rigid body)
  platform::Ref<platform::GameObject> WinCoin;     ///< coin effect template

  void Start() override;
  /// Destroys the tank and pays for it, on every call.
  void KillTank();

  void Visit(platform::Visitor& v) override;

  /// The firing sequence: waits `waitTime` s of game time, fires if the level has started, and
  /// starts over with a fresh wait.
  platform::Sequence ShootNow(float waitTime);
};

}  // namespace game
