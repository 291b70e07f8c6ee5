#pragma once
// The launcher's aim as a script drives it through the pointer (the autoplay bot, benchmarks):
// the main camera, its MoveCam and the RaycastAndMoveSphere that casts the aim ray, found in the
// scene, and the drag that turns that ray onto a point.

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "weapons/MoveCam.h"
#include "weapons/RaycastAndMoveSphere.h"

namespace game {

struct AimRigView {
  platform::GameObject* camera = nullptr;
  MoveCam* aim = nullptr;
  RaycastAndMoveSphere* marker = nullptr;

  /// The rig under the camera tagged "MainCamera"; parts not found stay null.
  static AimRigView Find();
  bool Ok() const { return camera != nullptr && aim != nullptr && marker != nullptr; }
  /// The direction of the aim ray (the marker's) for the camera as it is now. Needs Ok().
  platform::Vector3 AimDirection() const;
  /// The pointer drag, in pixels, that turns the aim ray from where it points now onto `point`
  /// (the yaw the short way round). Needs Ok().
  platform::Vector2 DragToward(const platform::Vector3& point) const;
};

}  // namespace game
