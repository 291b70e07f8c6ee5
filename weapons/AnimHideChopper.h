#pragma once
// The aim rig's event receiver: on the object whose animator plays the aim and return clips.
// The aim clip's armed frame calls HideChopper, which hides the launcher model and arms firing;
// the return clip calls ShowChopper and ReAetachChopper, which snaps the launcher holder back to
// its rest pose in front of the camera and, 0.1 s of game time later ("DropParent"), hands it
// back to the rig, where it stays put while the camera turns.
//
// The operations are called by name from animation events only. An empty reference ends the
// event's call.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace game {

class AnimHideChopper : public platform::Behaviour {
 public:
  static constexpr float kDropParentSeconds = 0.1f;

  platform::Ref<platform::GameObject> TheChopperHolder;  ///< the launcher model's holder, hidden while armed
  platform::Ref<platform::GameObject> TheCamera;         ///< the camera the holder is re-attached to
  platform::Ref<platform::GameObject> ReplaceWhereObj;   ///< its local pose is the holder's rest pose

  /// Armed point of the aim clip: hides the holder and sets ReadyToFire.
  void HideChopper();
  void ShowChopper();
  /// Re-attaches the holder to the camera at the rest pose, then starts "DropParent".
  void ReAetachChopper();
  /// Kept for the clips that call it; does nothing.
  void DetachChopper() {}

  platform::Sequence DropParent();

  void Visit(platform::Visitor& v) override;
};

}  // namespace game
