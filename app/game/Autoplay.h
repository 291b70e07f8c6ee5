#pragma once
// The autoplay bot (`townbuster --autoplay [--levels N]`): an input source that plays the game
// through the same pointer a player uses, by queuing frames on a scripted source. Every frame it
// looks at the game as the last frame left it and decides the next frame's input:
//
//   full-screen ad      wait for its countdown, then tap its close control
//   level not started   tap the start control
//   playing, idle       pick a target (AutoplayTarget.h) and press where the drag to it will
//                       stay clear of the HUD
//   aiming              drag so the aim ray turns toward the target; once the aim marker is on
//                       it and the launcher is armed (ShootController::ReadyToFire), release
//   rocket in flight    wait
//   result panel        take the plain reward ("no thanks" to the multiplier ad) and wait for
//                       the next level
//
// At each level's end it prints one line: "level K: World<W>/Stage<S> won|lost, rockets R, cash C,
// time T s, rss M MiB, objects O" (rockets used, the cash after the reward, scaled play time from
// the start tap to the outcome, the resident memory once the next level's scene has replaced it,
// the objects in the engine's table when play began); PrintSummary gives the totals, the last
// level's cash and the errors logged. After `levels` levels (0: no limit) it asks the app to
// quit.

#include <cstdint>
#include <string>

#include "app/game/AutoplayTarget.h"
#include "app/game/SoakCheck.h"
#include "platform/core/Object.h"
#include "platform/input/ScriptedInputSource.h"

namespace game {

class GameManager;

class Autoplay final : public platform::InputSource {
 public:
  explicit Autoplay(int levels) : levels_(levels) {}

  void Poll(platform::InputFrame& frame) override;
  /// "autoplay: levels N, won W, lost L, rockets R, cash C, time T s, errors E".
  void PrintSummary() const;
  /// Every level's memory and object sample, for the soak rule.
  const SoakCheck& soak() const { return soak_; }
  int levelsPlayed() const { return played_; }

  /// Frames to wait after a tap on a control before tapping it again.
  static constexpr int kTapRetryFrames = 90;
  /// Frames on the result panel after which, with no "no thanks" shown, the leave button is used.
  static constexpr int kLeaveFallbackFrames = 900;
  /// Aim frames after which an armed launcher fires even off target.
  static constexpr int kGiveUpAimFrames = 300;
  /// How close the aim marker must be to the target point (world units).
  static constexpr float kOnTargetDistance = 0.75f;
  /// Most pointer travel per frame (pixels): a quick finger, not a jump.
  static constexpr float kMaxDragStep = 40.0f;

 private:
  struct Level {
    platform::ObjectId manager;
    std::string stage;       ///< World<W>/Stage<S> as it was at level start
    double startedAt = -1.0; ///< scaled time of the start tap taking effect; negative: not started
    bool decided = false;
    bool won = false;
    int rocketsUsed = 0;
    double playSeconds = 0.0;
    int startObjects = 0;    ///< the engine's objects when play began (town built, nothing fired)
    int startSceneObjects = 0;  ///< of them, those the next scene load removes
  };

  void Decide();
  bool TrackLevel(const GameManager& manager);
  void FinishLevel();
  void PlayLevel();
  void StartAim();
  void SteerAim();
  void LeaveResultPanel();
  bool TapControl(const char* name);

  platform::ScriptedInputSource script_;
  AutoplayTarget picker_;
  AimTarget target_;
  Level level_;
  SoakCheck soak_;
  int levels_;
  int played_ = 0, won_ = 0, lost_ = 0, rockets_ = 0;
  double playSeconds_ = 0.0;
  float cash_ = 0.0f;  ///< "Cash" after the last level reported
  int framesSinceTap_ = kTapRetryFrames;
  int aimFrames_ = 0;
  int framesOnPanel_ = 0;
  bool holding_ = false;
  platform::Vector2 pointer_{0.0f};
};

}  // namespace game
