#include "flow/TimerController.h"

#include "flow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace game {

void TimerController::Awake() {
  if (instance) {
    platform::Destroy(gameObject());
    return;
  }
  instance = this;
  platform::DontDestroyOnLoad(gameObject());
}

void TimerController::Start() { startTime = platform::Time::time; }

void TimerController::Update() {
  // A duplicate lives until the end of its first frame; only the live timer counts.
  if (instance.Get() != this) return;
  if (platform::Time::time - startTime >= targetTime) GameManager::CanShowInter = true;
}

void TimerController::Visit(platform::Visitor& v) {
  v.Field("startTime", startTime);
  v.Field("targetTime", targetTime);
}

}  // namespace game
