/*
 * Runs two independent parts: a firing loop launched by Start, and KillTank, which is called from
 * outside the loop or through the registered operation. They meet only in the deactivation at
 * KillTank's end.
 */
#include "enemies/TankShootAtPlayer.h"

#include "destruction/DestructionEvents.h"
#include "flow/GameManager.h"
#include "flow/ProgressKeys.h"
#include "platform/core/Random.h"
#include "platform/store/Store.h"

namespace game {

using platform::GameObject;
using platform::Random;
using platform::Store;

void TankShootAtPlayer::Start() { StartSequence("ShootNow", ShootNow(Random::Range(kMinWait, kMaxWait))); }

// One instance keeps going for the tank's life: a turn's fresh wait is the next turn's, as if a
// new "ShootNow" were started with it.
platform::Sequence TankShootAtPlayer::ShootNow(float waitTime) {
  for (;;) {
    // The wait comes first, so no rocket leaves at the moment the scene starts.
    co_await Wait(waitTime);
    if (GameManager::GameStarted) {
      // Looked up after the wait, so a muzzle or template changed meanwhile is the one used.
      GameObject* muzzle = ShootFrom.Get();
      GameObject* rocket = TankRocket.Get();
      if (muzzle == nullptr || rocket == nullptr) co_return;
      platform::Instantiate(*rocket, muzzle->transform()->position(), muzzle->transform()->rotation());
    }
    waitTime = Random::Range(kMinWait, kMaxWait);
  }
}

void TankShootAtPlayer::KillTank() {
  // Reported before the template checks, so the event goes out even when a template is missing.
  DestructionEvents::Report(DestructionEventKind::TankDestroyed, *gameObject());
  platform::Transform& tank = *transform();
  GameObject* coin = WinCoin.Get();
  if (coin == nullptr) return;
  // The coin keeps its template's rotation, whereas the wreck below takes the tank's.
  platform::Instantiate(*coin, tank.position(), coin->transform()->rotation());
  // The payment depends on the coin template but not on the wreck: 100 cash becomes 125 even if
  // DeadTank is empty.
  Store::SetFloat(ProgressKeys::kCash, Store::GetFloat(ProgressKeys::kCash) + kCashPerTank);
  // Raised once the new balance is stored.
  GameManager::UpdateCoinTotal = true;
  GameObject* wreck = DeadTank.Get();
  if (wreck == nullptr) return;
  platform::Instantiate(*wreck, tank.position(), tank.rotation());
  gameObject()->SetActive(false);
}

void TankShootAtPlayer::Visit(platform::Visitor& v) {
  v.Field("ShootFrom", ShootFrom);
  v.Field("TankRocket", TankRocket);
  v.Field("DeadTank", DeadTank);
  v.Field("WinCoin", WinCoin);
  v.Operation("KillTank", [this] { KillTank(); });
}

}  // namespace game
