#pragma once
// Fire control: spawns the player's rocket when an armed launcher is released, spends the level's
// rockets and owns the three fire-state flags that the aim camera, the aim rig's arming event and
// the rocket's impact share.
//
// Fire cycle in normal mode: idle -> aiming (press) -> armed (`ReadyToFire`, set by the rig's
// HideChopper event) -> in flight (release: `RocketInPlay`) -> the rocket's impact clears both
// and raises `RocketDone` -> fire control sends the aim back (ForceBack) -> idle. In rapid-fire
// mode the launcher stays armed and every release fires while rockets remain.
//
// Each frame, in this order:
//   1  Fire, when no rocket is in play, the launcher is armed, the pointer was released this
//      frame (over UI or not), a rocket is left and the level is not completed.
//   2  End of shot: `RocketDone` is consumed; in normal mode the aim is sent back.
//   3  Level over in rapid-fire mode: the aim is sent back, every frame while it holds.
// An empty reference ends this frame's pass at the step that needs it.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticsRegistry.h"

namespace game {

class ShootController : public platform::Behaviour {
 public:
  // ---- Fire state (false at program start and whenever fire control starts in a level) ----
  static inline bool RocketInPlay = false;  ///< a normal-mode rocket has not hit anything yet
  static inline bool ReadyToFire = false;   ///< armed: a release fires
  static inline bool RocketDone = false;    ///< one-frame signal: the current shot has ended

  static void ResetStatics();

  platform::Ref<platform::GameObject> ShootFromPoint;    ///< launch point
  platform::Ref<platform::GameObject> RayCastBallPoint;  ///< the next rocket's target (follows the aim marker)
  platform::Ref<platform::GameObject> RocketPrefab;      ///< template carrying RocketToDestination
  platform::Ref<platform::GameObject> TheCamera;         ///< the object carrying MoveCam
  platform::Ref<platform::GameObject> AimingPanel;       ///< found by name when fire control starts

  void Start() override;
  void Update() override;
  void Visit(platform::Visitor& v) override;

 private:
  /// Each returns false when a reference it needed was empty (the caller ends its pass).
  bool Fire();
  bool EndShot();
  bool ForceBack();
};

inline const bool kShootControllerStatics =
    platform::RegisterStatics("ShootController", &ShootController::ResetStatics);

}  // namespace game
