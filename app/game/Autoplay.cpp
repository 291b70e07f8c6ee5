#include "app/game/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flow/GameManager.h"
#include "flow/NumberFormat.h"
#include "flow/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessMemory.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/sdk/AdMediation.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "weapons/AimRigView.h"
#include "weapons/ShootController.h"

namespace game {

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

GameManager* FindManager() {
  GameObject* object = GameObject::Find("GameManager");
  return object != nullptr ? object->GetComponent<GameManager>() : nullptr;
}

// The part of the screen where a drag cannot land on the HUD's rows at the top and bottom.
Vector2 ClampToPlayArea(const Vector2& point) {
  const auto w = static_cast<float>(platform::Screen::width), h = static_cast<float>(platform::Screen::height);
  return {std::clamp(point.x, 0.1f * w, 0.9f * w), std::clamp(point.y, 0.25f * h, 0.75f * h)};
}

}  // namespace

void Autoplay::Poll(platform::InputFrame& frame) {
  if (script_.Pending() == 0) Decide();
  script_.Poll(frame);
}

void Autoplay::Decide() {
  ++framesSinceTap_;
  // A full-screen ad holds the game (its time scale is 0) until a player closes it.
  if (const platform::ShownAd* ad = platform::AdMediation::CurrentAd()) {
    if (holding_) {
      holding_ = false;
      script_.Release();
    } else if (!ad->finished || ad->closing || !TapControl("Close")) {
      script_.Idle();
    }
    return;
  }
  GameManager* manager = FindManager();
  if (manager == nullptr) {
    script_.Idle();
    return;
  }
  if (TrackLevel(*manager)) {
    script_.Idle();
    return;
  }
  if (level_.stage.empty()) level_.stage = ProgressKeys::ProgressionString();
  if (levels_ > 0 && played_ >= levels_) {
    platform::Engine::RequestQuit();
    script_.Idle();
    return;
  }
  if (GameManager::LevelCompleted || GameManager::LevelFailed) {
    if (!level_.decided) {
      level_.decided = true;
      level_.won = GameManager::LevelCompleted;
      level_.rocketsUsed = manager->StartRockets - GameManager::RocketsLeft;
      level_.playSeconds = level_.startedAt < 0.0 ? 0.0 : platform::Time::timeAsDouble - level_.startedAt;
    }
    LeaveResultPanel();
    return;
  }
  if (!GameManager::GameStarted) {
    if (!TapControl("StartButton")) script_.Idle();
    return;
  }
  if (level_.startedAt < 0.0) {
    level_.startedAt = platform::Time::timeAsDouble;
    level_.startObjects = GameObject::LiveObjectCount();
    level_.startSceneObjects = GameObject::LiveObjectCount(platform::Residence::Scene);
  }
  PlayLevel();
}

// A new level controller means the scene was reloaded: the last level (if it was played to an
// outcome) is reported and a new one begins. True in the frame the new one is seen: its
// controller starts (and resets the shared level state) only in the frame about to run.
bool Autoplay::TrackLevel(const GameManager& manager) {
  if (manager.instanceId() == level_.manager) return false;
  if (level_.decided) FinishLevel();
  level_ = Level();
  level_.manager = manager.instanceId();
  holding_ = false;
  framesSinceTap_ = kTapRetryFrames;
  framesOnPanel_ = 0;
  return true;
}

void Autoplay::FinishLevel() {
  ++played_;
  (level_.won ? won_ : lost_) += 1;
  rockets_ += level_.rocketsUsed;
  playSeconds_ += level_.playSeconds;
  cash_ = platform::Store::GetFloat(ProgressKeys::kCash);
  const std::size_t resident = platform::ResidentBytes();
  soak_.Add({level_.stage, resident, level_.startObjects, level_.startSceneObjects});
  std::printf("level %d: %s %s, rockets %d, cash %s, time %.1f s, rss %.1f MiB, objects %d\n", played_,
              level_.stage.c_str(), level_.won ? "won" : "lost", level_.rocketsUsed, FormatWhole(cash_).c_str(),
              level_.playSeconds, static_cast<double>(resident) / (1024.0 * 1024.0), level_.startObjects);
  std::fflush(stdout);
}

void Autoplay::PrintSummary() const {
  std::printf("autoplay: levels %d, won %d, lost %d, rockets %d, cash %s, time %.1f s, errors %ld\n", played_, won_,
              lost_, rockets_, FormatWhole(cash_).c_str(), playSeconds_, platform::Log::Count(platform::LogLevel::Error));
  std::fflush(stdout);
}

void Autoplay::PlayLevel() {
  if (ShootController::RocketInPlay) {
    if (holding_) {
      holding_ = false;
      script_.Release();
    } else {
      script_.Idle();
    }
    return;
  }
  if (!holding_) {
    StartAim();
  } else {
    SteerAim();
  }
}

// Presses where the whole drag toward the target stays inside the play area.
void Autoplay::StartAim() {
  const AimRigView rig = AimRigView::Find();
  if (!rig.Ok()) {
    script_.Idle();
    return;
  }
  const Vector3 eye = rig.camera->transform()->position();
  target_ = picker_.Pick(eye, static_cast<std::uint32_t>(rig.marker->raycastLayers), rig.marker->radius);
  if (!target_.found) {
    script_.Idle();
    return;
  }
  const Vector2 drag = rig.DragToward(target_.point);
  const Vector2 middle{0.5f * static_cast<float>(platform::Screen::width), 0.5f * static_cast<float>(platform::Screen::height)};
  pointer_ = ClampToPlayArea(middle - 0.5f * drag);
  holding_ = true;
  aimFrames_ = 0;
  script_.Press(pointer_);
}

// One frame of the drag: toward the pointer position that turns the aim ray onto the target,
// at most kMaxDragStep pixels; releases once the marker is on the target and the launcher armed.
void Autoplay::SteerAim() {
  const AimRigView rig = AimRigView::Find();
  if (!rig.Ok()) {
    script_.Idle();
    return;
  }
  ++aimFrames_;
  const GameObject* marker = rig.marker->sphereToMove.Get();
  const bool onTarget = marker != nullptr && glm::length(marker->transform()->position() - target_.point) <= kOnTargetDistance;
  if (ShootController::ReadyToFire && (onTarget || aimFrames_ >= kGiveUpAimFrames)) {
    holding_ = false;
    script_.Release();
    return;
  }
  Vector2 step = rig.DragToward(target_.point);
  const float length = glm::length(step);
  if (length > kMaxDragStep) step *= kMaxDragStep / length;
  pointer_ += step;
  script_.Move(pointer_);
}

// The plain reward: the offer's "no thanks" (the reward coins unmultiplied, then the next stage or
// a retry), never the multiplier's ad. Should it not show, the panel's own leave button.
void Autoplay::LeaveResultPanel() {
  if (holding_) {
    holding_ = false;
    script_.Release();
    return;
  }
  if (GameManager::LoadNextStage || GameManager::RetryLevel) {
    script_.Idle();
    return;
  }
  ++framesOnPanel_;
  if (TapControl("NoThanksButton")) return;
  if (framesOnPanel_ >= kLeaveFallbackFrames && (TapControl("ContinueButton") || TapControl("RetryButton"))) return;
  script_.Idle();
}

// Taps the middle of the active, interactable control of that name, at most once every
// kTapRetryFrames frames; false when it did not.
bool Autoplay::TapControl(const char* name) {
  if (framesSinceTap_ < kTapRetryFrames) return false;
  GameObject* control = GameObject::Find(name);
  if (control == nullptr) return false;
  const auto* button = control->GetComponent<platform::Button>();
  const auto* rect = control->GetComponent<platform::RectTransform>();
  if (button == nullptr || !button->interactable || !button->isActiveAndEnabled() || rect == nullptr) return false;
  if (rect->screenRect().size().x <= 0.0f) return false;
  framesSinceTap_ = 0;
  script_.Tap(rect->screenRect().center());
  return true;
}

}  // namespace game
