#pragma once
// The aim camera: on the camera object, below the aim rig. A drag turns the camera (vertical
// drag pitches, horizontal drag yaws, both held within their limits); a press starts the aim
// animation of the rig and of the aiming panel through their "Aiming" parameter, and a release
// before the launcher is armed cancels it.
//
// Each frame, in this order, and only once the player has started the level:
//   1  Press (not over UI): the start position is recorded; with no rocket in flight and the
//      level not completed, "Aiming" goes true on both animators.
//   2  Hold (not over UI): while idle and the rig is not blending, "Aiming" is held true; the
//      drag values follow the pointer from the start position, clamped, and set the camera's
//      local pitch and yaw (its roll is kept). The camera turns also while a rocket flies.
//   3  Release: the drag values are kept for the next drag; unless armed, "Aiming" goes false.
// Drag values are in pointer pixels; `SensitivityAdjust` pixels turn the view one degree.
//
// An empty reference (the rig's animator, the aiming panel or its animator) ends this frame's
// pass at the step that needs it.

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class MoveCam : public platform::Behaviour {
 public:
  static constexpr float kStartFingerUpPlus = 120.3f;
  static constexpr float kStartFingerUpPlusX = -39.0f;

  float GetStartY = 0.0f;       ///< pointer y (pixels, y up) when the current press began
  float NewY = 0.0f;            ///< vertical drag value
  float GetStartX = 0.0f;       ///< pointer x when the current press began
  float NewX = 0.0f;            ///< horizontal drag value
  float fingerUpPlus = 0.0f;    ///< vertical drag value kept from the last release
  float fingerUpPlusX = 0.0f;   ///< horizontal drag value kept from the last release
  float SensitivityAdjust = 250.0f;  ///< drag pixels per degree of rotation
  float MaxHieght = -646.0f;    ///< lowest NewY: the most upward pitch
  float MaxBottom = -21.0f;     ///< highest NewY: the most downward pitch
  float MaxHieghtX = -646.0f;   ///< lowest NewX
  float MaxBottomX = -21.0f;    ///< highest NewX
  platform::Ref<platform::Animator> AnimatedParent;  ///< the aim rig's animator ("Aiming")
  platform::Ref<platform::GameObject> AimingPanel;   ///< found by name when the component starts

  /// Sends the aim back: "Aiming" false on the rig and on the aiming panel.
  void ForceBack();

  void Start() override;
  void Update() override;
  void Visit(platform::Visitor& v) override;

 private:
  bool Press();
  bool Hold();
  bool Release();
  /// False when an animator is missing (the caller ends its pass).
  bool SetAiming(bool aiming);
};

}  // namespace game
